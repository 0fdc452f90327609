// The glory store: the standard upgrades' prices, purchases and refusals, the endless upgrades'
// levels, steps, maxima, growing prices and labels, the store opened through the UI manager, and
// ids no upgrade has. Then a level on the real island with owned upgrades applied on its first
// frame through the level's own menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "combat/FightFunction.h"
#include "core/GlobalUpgradeManager.h"
#include "game/MenuFixture.h"
#include "host/storage/Storage.h"
#include "host/console/Console.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"

namespace qv::test {
namespace {

constexpr int kGlory = static_cast<int>(ResType::Glory);
constexpr const char* kTownCenter = "Island/Chunk_0_0/RealPart/TownCenter";

// The endless levels and prices a new game starts from, by endless id.
constexpr int kStartLevels[16] = {0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0};
constexpr int kStartPrices[16] = {0,     1000,  1000,  8000,  20000, 8000, 20000, 20000,
                                  20000, 20000, 20000, 8000,  20000, 20000, 8000, 20000};

class GlobalUpgradeTest : public ::testing::Test, public MenuFixture {
public:
    GlobalUpgradeTest() {
        gm().gameState = GameState::StoreScene;
        for (std::size_t id = 0; id < 16; ++id) {
            save->globalUpgradeENDLESS[id] = kStartLevels[id];
            save->upgradePriceENDLESS[id] = kStartPrices[id];
        }
        GameObject* go = make("GlobalUpgradeMenu");
        store = go->AddComponent<GlobalUpgradeManager>();
        store->coinButtonTextGo = Labels(go, "Price", 18);
        store->coinButtonTextGoENDLESS = Labels(go, "EndlessPrice", 15);
        store->effectTextGoENDLESS = Labels(go, "EndlessEffect", 15);
        frames(1);  // its first frame sets its tables
    }

    // Labels 1 to `last` (index 0 empty), each a button whose caption carries the text.
    GlobalUpgradeManager::ObjectArray Labels(GameObject* parent, const std::string& name, int last) {
        GlobalUpgradeManager::ObjectArray labels{nullptr};
        for (int id = 1; id <= last; ++id) {
            GameObject* button = make(name + std::to_string(id), parent);
            make("Caption", button)->AddComponent<Text>();
            labels.push_back(button);
        }
        return labels;
    }
    static std::string Caption(const GlobalUpgradeManager::ObjectArray& labels, int id) {
        return labels[static_cast<std::size_t>(id)]->GetComponentInChildren<Text>()->text;
    }
    int Glory() { return Res(ResType::Glory); }
    void SetGlory(int n) { SetRes(ResType::Glory, n); }
    int Level(int id) { return save->globalUpgradeENDLESS[static_cast<std::size_t>(id)]; }
    int Price(int id) { return save->upgradePriceENDLESS[static_cast<std::size_t>(id)]; }
    bool AnyTipShown() { return TipShown(TipType::NoMoneyTip) || TipShown(TipType::MaxLevelTip); }

    GlobalUpgradeManager* store = nullptr;
};

TEST_F(GlobalUpgradeTest, StandardPricesAndTheirLabels) {
    const int prices[19] = {0,    1000, 1000, 1000, 8000,  8000,  8000,  8000,  8000, 8000,
                            8000, 8000, 8000, 30000, 30000, 30000, 30000, 1000, 8000};
    for (int id = 1; id <= 18; ++id) EXPECT_EQ(store->upgradePrice[static_cast<std::size_t>(id)], prices[id]) << id;
    store->upgradePrice[4] = 99999;
    store->upgradePrice[5] = 100000;
    store->UpdateMenu();
    EXPECT_EQ(Caption(store->coinButtonTextGo, 1), "1000");
    EXPECT_EQ(Caption(store->coinButtonTextGo, 13), "30000");
    EXPECT_EQ(Caption(store->coinButtonTextGo, 4), "99999");
    EXPECT_EQ(Caption(store->coinButtonTextGo, 5), "100K");  // compact above 99999
}

TEST_F(GlobalUpgradeTest, AThousandGloryBuysUpgradeOneOnceAndAgainShowsTheMaxLevelTip) {
    SetGlory(1000);
    gm().gloryStorage = 1000;
    store->BuyUpgrade(1);
    EXPECT_EQ(Glory(), 0);
    EXPECT_EQ(gm().gloryStorage, 0);
    EXPECT_TRUE(save->globalUpgrade[1]);
    EXPECT_EQ(Caption(store->coinButtonTextGo, 1), "满级");
    EXPECT_EQ(Caption(store->coinButtonTextGo, 2), "1000");
    EXPECT_EQ(HeavyClicks(), 1);
    EXPECT_EQ(Storage::Get().GetInt("globalUpgrade1"), 1) << "saved after the purchase";
    EXPECT_EQ(Storage::Get().GetInt("gloryStorage"), 0);
    SetGlory(5000);
    store->BuyUpgrade(1);
    EXPECT_TRUE(TipShown(TipType::MaxLevelTip));
    EXPECT_EQ(Glory(), 5000);
    EXPECT_EQ(HeavyClicks(), 1);
}

// The refusals come in this order: the endless mode, the glory, ownership. None changes a thing;
// a free purchase passes them all but the first.
TEST_F(GlobalUpgradeTest, RefusedStandardPurchasesChangeNothingAndAFreeOneRepeats) {
    struct Case {
        const char* what;
        bool endless;
        int glory;
        bool owned;
        bool isAdmin;
        std::optional<TipType> tip;  // none when the purchase goes through
        bool ownedAfter;
    };
    constexpr std::optional<TipType> kNone;
    const Case cases[] = {
        {"endless, whatever the glory", true, 50000, false, false, TipType::MaxLevelTip, false},
        {"endless, even free", true, 50000, false, true, TipType::MaxLevelTip, false},
        {"short of glory", false, 7999, false, false, TipType::NoMoneyTip, false},
        {"short of glory and owned: the glory first", false, 7999, true, false, TipType::NoMoneyTip, true},
        {"owned", false, 50000, true, false, TipType::MaxLevelTip, true},
        {"free without glory", false, 0, false, true, kNone, true},
        {"free again", false, 0, true, true, kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->CloseAllTips();
        gm().isInEndless = c.endless;
        save->globalUpgrade[9] = c.owned;
        SetGlory(c.glory);
        gm().gloryStorage = 123;
        const long clicks = HeavyClicks();
        store->BuyUpgrade(9, c.isAdmin);
        EXPECT_EQ(Glory(), c.glory);
        EXPECT_EQ(gm().gloryStorage, 123);
        EXPECT_EQ(save->globalUpgrade[9], c.ownedAfter);
        if (!c.tip) {
            EXPECT_FALSE(AnyTipShown());
            EXPECT_EQ(HeavyClicks(), clicks + 1);
        } else {
            EXPECT_TRUE(TipShown(*c.tip));
            EXPECT_EQ(HeavyClicks(), clicks);
        }
    }
}

// Opened in the endless mode: every standard upgrade is at its maximum and none is sold; the
// endless prices show compact above 9999.
TEST_F(GlobalUpgradeTest, TheEndlessStoreShowsEveryStandardUpgradeFullAndSellsNone) {
    gm().isInEndless = true;
    EXPECT_EQ(ui->globalUpgradeManager(), store);
    ui->ShowGlobalStore();
    for (int id = 1; id <= 18; ++id) EXPECT_EQ(Caption(store->coinButtonTextGo, id), "满级") << id;
    EXPECT_EQ(Caption(store->coinButtonTextGoENDLESS, 3), "8000");
    EXPECT_EQ(Caption(store->coinButtonTextGoENDLESS, 4), "20K");
    EXPECT_EQ(Caption(store->effectTextGoENDLESS, 7), "100% → 125%");
    EXPECT_EQ(Caption(store->effectTextGoENDLESS, 13), "0 → 1");
    SetGlory(50000);
    store->BuyUpgrade(3);
    EXPECT_TRUE(TipShown(TipType::MaxLevelTip));
    EXPECT_EQ(Glory(), 50000);
    EXPECT_FALSE(save->globalUpgrade[3]);
}

// The standard store refreshes only the standard labels.
TEST_F(GlobalUpgradeTest, TheStandardStoreLeavesTheEndlessLabelsAlone) {
    ui->ShowGlobalStore();
    EXPECT_EQ(Caption(store->coinButtonTextGo, 18), "8000");
    EXPECT_EQ(Caption(store->coinButtonTextGoENDLESS, 4), "");
}

// Each purchase pays the price in force, raises the level by its step and the price by its rate
// (32-bit floats, truncated); at the maximum the labels say so.
TEST_F(GlobalUpgradeTest, EndlessPurchasesRaiseLevelsByTheirStepsAndPricesByTheirRates) {
    struct Case {
        int id;
        std::vector<int> prices;  // paid in turn, then the next one
        int level;
        const char* priceLabel;
        const char* effectLabel;  // "" for an upgrade without one
    };
    const Case cases[] = {
        {7, {20000, 27000}, 125, "27K", "125% → 150%"},
        {8, {20000, 27000, 36450}, 150, "36K", "150% → 175%"},
        {9, {20000, 40000, 80000, 160000}, 160, "160K", "160% → 180%"},
        {10, {20000, 27000}, 125, "27K", "125% → 150%"},
        {11, {8000, 12000}, 20, "12K", "20% → 40%"},
        {13, {20000, 22000, 24200, 26620, 29282, 32210}, 5, "满级", "已达最大效果：5"},
        {15, {20000, 22000}, 1, "22K", "1 → 2"},
        {1, {1000, 1350}, 1, "满级", ""},
        {3, {8000, 10800}, 1, "满级", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        int glory = 1000000;
        gm().isInEndless = true;
        for (std::size_t i = 0; i + 1 < c.prices.size(); ++i) {
            ASSERT_EQ(Price(c.id), c.prices[i]) << "before purchase " << i + 1;
            SetGlory(glory);
            store->BuyUpgradeENDLESS(c.id);
            glory -= c.prices[i];
            EXPECT_EQ(Glory(), glory);
            EXPECT_EQ(gm().gloryStorageENDLESS, glory);
        }
        EXPECT_EQ(Price(c.id), c.prices.back());
        EXPECT_EQ(Level(c.id), c.level);
        const std::string id = std::to_string(c.id);
        EXPECT_EQ(Storage::Get().GetInt("globalUpgradeENDLESS" + id), c.level) << "saved after the purchase";
        EXPECT_EQ(Storage::Get().GetInt("upgradePriceENDLESS" + id), c.prices.back());
        EXPECT_EQ(Caption(store->coinButtonTextGoENDLESS, c.id), c.priceLabel);
        EXPECT_EQ(Caption(store->effectTextGoENDLESS, c.id), c.effectLabel);
        EXPECT_FALSE(AnyTipShown());
    }
}

// A purchase refused for want of glory or at the maximum changes nothing.
TEST_F(GlobalUpgradeTest, RefusedEndlessPurchasesChangeNothing) {
    struct Case {
        const char* what;
        int id;
        int level;
        int glory;
        TipType tip;
    };
    const Case cases[] = {
        {"short of glory", 7, 100, 19999, TipType::NoMoneyTip},
        {"short of glory at the maximum: the glory first", 13, 5, 0, TipType::NoMoneyTip},
        {"at the maximum", 13, 5, 50000, TipType::MaxLevelTip},
        {"once-only, owned", 4, 1, 50000, TipType::MaxLevelTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->CloseAllTips();
        save->globalUpgradeENDLESS[static_cast<std::size_t>(c.id)] = c.level;
        SetGlory(c.glory);
        gm().gloryStorageENDLESS = 77;
        const int price = Price(c.id);
        store->BuyUpgradeENDLESS(c.id);
        EXPECT_TRUE(TipShown(c.tip));
        EXPECT_EQ(Level(c.id), c.level);
        EXPECT_EQ(Price(c.id), price);
        EXPECT_EQ(Glory(), c.glory);
        EXPECT_EQ(gm().gloryStorageENDLESS, 77);
        EXPECT_EQ(HeavyClicks(), 0);
    }
}

// A purchase that spends the last glory of a counter never shown still shows it, at 0.
TEST_F(GlobalUpgradeTest, AnEndlessPurchaseShowsTheGloryCounter) {
    ledger().resources[kGlory] = 1000;
    ledger().isResUnlocked[kGlory] = false;
    ledger().gloryGo->SetActive(false);
    store->BuyUpgradeENDLESS(1);
    EXPECT_EQ(Glory(), 0);
    EXPECT_TRUE(ledger().gloryGo->activeSelf());
    EXPECT_EQ(ledger().gloryGo->GetComponentInChildren<Text>()->text, "0");
}

// Growth stops at 2,100,000,000, also where the product would not fit an int at all.
TEST_F(GlobalUpgradeTest, EndlessPriceGrowthIsClampedAtTheCeiling) {
    struct Case {
        int id;
        int price;
        int next;
    };
    const Case cases[] = {
        {11, 1000000000, 1500000000},   // below the ceiling
        {7, 1600000000, 2100000000},    // past the ceiling, within an int
        {9, 2100000000, 2100000000},    // past what an int holds
        {13, 2000000000, 2100000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        save->upgradePriceENDLESS[static_cast<std::size_t>(c.id)] = c.price;
        SetGlory(2100000000);
        store->BuyUpgradeENDLESS(c.id);
        EXPECT_EQ(Glory(), 2100000000 - c.price);
        EXPECT_EQ(Price(c.id), c.next);
    }
}

// An id from a button or the console that names no upgrade is refused with an error naming the
// store, and nothing changes.
TEST_F(GlobalUpgradeTest, IdsWithoutAnUpgradeAreRefused) {
    SetGlory(100000);
    Console console{engine, systems.input, kFrame};
    for (const char* line : {"call GlobalUpgradeMenu GlobalUpgradeManager.BuyUpgrade 19",
                             "call GlobalUpgradeMenu GlobalUpgradeManager.BuyUpgrade 0",
                             "call GlobalUpgradeMenu GlobalUpgradeManager.BuyUpgrade 29 true",
                             "call GlobalUpgradeMenu GlobalUpgradeManager.BuyUpgradeENDLESS 16",
                             "call GlobalUpgradeMenu GlobalUpgradeManager.BuyUpgradeENDLESS -1"}) {
        SCOPED_TRACE(line);
        const std::vector<std::string> answer = console.Run(line);
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_TRUE(answer[0].starts_with("error: GlobalUpgradeManager on 'GlobalUpgradeMenu': no upgrade")) << answer[0];
    }
    EXPECT_EQ(Glory(), 100000);
    EXPECT_EQ(save->globalUpgrade, decltype(save->globalUpgrade){});
    EXPECT_EQ(HeavyClicks(), 0);
}

// The island with the upgrades that buy ahead owned: its first frame buys them through the
// level's own menus, which start the level raised and dearer, and the level's money is its own.
class GlobalUpgradeIslandTest : public ::testing::Test, public IslandFixture {
public:
    GlobalUpgradeIslandTest()
        : IslandFixture(1, [](GameManager& gm) {
              for (std::size_t id : {1, 9, 10, 11, 18}) gm.saveManager()->globalUpgrade[id] = true;
          }) {}

    template <class Menu>
    Menu& MenuOf(const Ref<GameObject>& go) { return *go->GetComponent<Menu>(); }
    WorkerMenuManager& Workers(ResType type) {
        return MenuOf<WorkerMenuManager>(gm().uiManager()->workerMenuGo[static_cast<std::size_t>(type)]);
    }
};

TEST_F(GlobalUpgradeIslandTest, TheLevelStartsWithTheOwnedUpgradesBoughtAndItsOwnMoney) {
    UiManager& ui = *gm().uiManager();
    EXPECT_EQ(Workers(ResType::Wood).upgradeEffect[2], 1000);  // 9 purchases of 100
    EXPECT_EQ(Workers(ResType::Stone).upgradeEffect[2], 1500);
    EXPECT_EQ(Workers(ResType::Crystal).upgradeEffect[2], 2000);
    EXPECT_EQ(Workers(ResType::Wood).upgradePrice[2], 1912);
    auto& robots = MenuOf<WorkerUpgradeMenuManager>(ui.workerUpgradeMenuGo);
    EXPECT_EQ(robots.upgradeEffectOld, (std::vector<int>{0, 150, 25, 5}));
    EXPECT_EQ(robots.upgradePrice, (std::vector<int>{0, 800, 337, 50}));
    auto& smith = MenuOf<BlacksmithMenuController>(ui.blacksmithMenuGo);
    EXPECT_EQ(smith.upgradeEffect, (std::vector<int>{0, 100, 1, 130}));
    EXPECT_EQ(smith.upgradePrice[1], 4385);  // its eighteenth price
    EXPECT_TRUE(gm().isPlayerSkillLearned);
    EXPECT_EQ(run("get GameManager ResourceManager.resources"), "ok [0, 5, 0, 0, 0, 0, 0, 0, 0, 0]");
    const auto& lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const LogLine& l) { return l.text == "已升级: 1 , 9 , 10 , 11 , 18 , "; }), 1);
}

// Every blow the hero lands is one of 100, whatever its attack says.
TEST_F(GlobalUpgradeIslandTest, TheHerosBlowsAreOfAHundred) {
    EXPECT_EQ(run("call " + std::string(kTownCenter) + " GameObject.SetActive false"), "ok");
    engine.FindByPath("MainPlayer")->GetComponent<FightFunction>()->fightData.atk = 1;
    const std::string answer = run("spawn TestMonster 1.2 0 0.4");  // beside the hero
    ASSERT_TRUE(answer.starts_with("ok ")) << answer;
    auto& monster = *engine.FindByPath(answer.substr(3) + "/Monster")->GetComponent<FightFunction>();
    frames(1);
    monster.nowHP = 1000.0f;
    ASSERT_TRUE(Until([&] { return monster.nowHP < 1000.0f; }, 4.0));
    EXPECT_EQ(monster.nowHP, 900.0f);
    ASSERT_TRUE(Until([&] { return monster.nowHP < 900.0f; }, 4.0));
    EXPECT_EQ(monster.nowHP, 800.0f);
}

}  // namespace
}  // namespace qv::test
