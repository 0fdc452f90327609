// The tower and barrier upgrade menus on small fixtures built in code: prices and their growth,
// caps, locks and the prerequisite, the global upgrades' caps, price cap and free levels, the
// endless tables, what a purchase does to the tower at once and through its second-by-second
// update, the multi-buy, refusals that change nothing, the reset, the barriers' thorns and
// health, their own tips, and ids the menus have no slot for.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/TowerController.h"
#include "game/MenuFixture.h"
#include "host/console/Console.h"
#include "host/physics/Collider.h"
#include "ui/BarrierUpgradeMenuManager.h"
#include "ui/TowerUpgradeMenuManager.h"

namespace qv::test {
namespace {

class MenuTest : public ::testing::Test, public MenuFixture {
protected:
    // Tower 1 and its menu, the menu in the UI manager's list at index 1.
    void MakeTowerAndMenu() {
        GameObject* go = make("Tower");
        go->SetActive(false);
        auto* building = go->AddComponent<BuildingFunction>();
        building->maxHp = 1000.0f;
        building->defaultState = BuildingState::Dead;
        tower = go->AddComponent<TowerController>();
        tower->towerIndex = 1;
        tower->ballistaGo = make("Ballista", go);
        tower->cannonGo = make("Cannon", go);
        menu = MakeMenu<TowerUpgradeMenuManager>("TowerMenu", TowerUpgradeMenuManager::kSlots,
                                                 [&](TowerUpgradeMenuManager& m) { m.towerGo = go; });
        ui->towerUpgradeMenuGo = {nullptr, &menu->gameObject()};
        go->SetActive(true);
        frames(1);
    }
    // The barriers of an endless level with barriers owned, standing, and their menu.
    std::vector<BarrierController*> MakeBarriers(int count) {
        gm().isInEndless = true;
        save->globalUpgradeENDLESS[3] = 1;
        barrierMenu = MakeMenu<BarrierUpgradeMenuManager>("BarrierMenu", BarrierUpgradeMenuManager::kSlots,
                                                          [](BarrierUpgradeMenuManager&) {});
        ui->barrierMenuGo = &barrierMenu->gameObject();
        std::vector<BarrierController*> out;
        for (int i = 0; i < count; ++i) {
            GameObject* go = make("Barrier");
            go->SetActive(false);
            auto* building = go->AddComponent<BuildingFunction>();
            building->maxHp = 400.0f;
            building->defaultState = BuildingState::Dead;
            out.push_back(go->AddComponent<BarrierController>());
            go->SetActive(true);
        }
        frames(1);
        return out;
    }
    BuildingFunction* BuildingOf(Component* c) { return c->gameObject().GetComponent<BuildingFunction>(); }

    TowerController* tower = nullptr;
    TowerUpgradeMenuManager* menu = nullptr;
    BarrierUpgradeMenuManager* barrierMenu = nullptr;
};

// ---- The tower menu

TEST_F(MenuTest, TowerPricesGrowByTheirSlotsFactorTruncatedAndArePaidInCrystal) {
    struct Case {
        int slot;
        std::vector<int> prices;  // before each purchase, and after the last
        int value;                // after the purchases
    };
    const Case cases[] = {
        {1, {50, 62, 77, 96, 120}, 300},
        {2, {50, 62, 77}, 7},
        {5, {200, 250, 312}, 200},
        {7, {100, 150, 225}, 120},
        {8, {50, 62, 77}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        MakeTowerAndMenu();
        SetRes(ResType::Crystal, 100000);
        const int paid = BuyAtPrices(*menu, c.slot, c.prices);
        EXPECT_EQ(menu->upgradeEffect[static_cast<std::size_t>(c.slot)], c.value);
        EXPECT_EQ(Res(ResType::Crystal), 100000 - paid);
        EXPECT_EQ(HeavyClicks(), static_cast<long>(c.prices.size() - 1));
        sfx->played.clear();
        Destroy(&tower->gameObject());
        Destroy(&menu->gameObject());
        frames(1);
    }
}

TEST_F(MenuTest, TowerRefusalsShowTheirTipAndChangeNothing) {
    struct Case {
        const char* what;
        int slot;
        std::function<void(TowerUpgradeMenuManager&)> before;
        int crystal;
        TipType tip;
    };
    const Case cases[] = {
        {"the cannon is locked", 4, [](TowerUpgradeMenuManager&) {}, 5000, TipType::PrerequisiteTip},
        {"the cannon unlocked but no ballista", 4, [](TowerUpgradeMenuManager& m) { m.maxEffect[4] = 1; }, 5000,
         TipType::PrerequisiteTip},
        {"at the cap", 1, [](TowerUpgradeMenuManager& m) { m.upgradeEffect[1] = 500; }, 5000, TipType::MaxLevelTip},
        {"one crystal short", 2, [](TowerUpgradeMenuManager&) {}, 49, TipType::NoMoneyTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeTowerAndMenu();
        c.before(*menu);
        SetRes(ResType::Crystal, c.crystal);
        const std::vector<int> prices = menu->upgradePrice;
        const std::vector<int> values = menu->upgradeEffect;
        const int arrowAtk = tower->arrowAtk;
        menu->BuyUpgrade(c.slot);
        EXPECT_TRUE(TipShown(c.tip));
        EXPECT_EQ(menu->upgradePrice, prices);
        EXPECT_EQ(menu->upgradeEffect, values);
        EXPECT_EQ(Res(ResType::Crystal), c.crystal);
        EXPECT_EQ(tower->arrowAtk, arrowAtk);
        EXPECT_EQ(HeavyClicks(), 0);
        seconds(1.1);
        Destroy(&tower->gameObject());
        Destroy(&menu->gameObject());
        frames(1);
    }
}

TEST_F(MenuTest, TowerLabelsReadValueThenNextAndTheCapsTexts) {
    MakeTowerAndMenu();
    EXPECT_EQ(Label(menu->effectGo, 1), "100% → 150%");
    EXPECT_EQ(Label(menu->effectGo, 2), "5 → 6");
    EXPECT_EQ(Label(menu->effectGo, 7), "100% → 110%");
    EXPECT_EQ(Label(menu->coinButtonTextGo, 3), "1.0K");
    EXPECT_EQ(Label(menu->coinButtonTextGo, 4), "锁定");
    menu->BuyUpgrade(1, true);
    EXPECT_EQ(Label(menu->effectGo, 1), "150% → 200%");
    menu->upgradeEffect[1] = 500;
    menu->upgradeEffect[2] = 10;
    menu->UpdateMenu();
    EXPECT_EQ(Label(menu->effectGo, 1), "已达最大效果：500%");
    EXPECT_EQ(Label(menu->effectGo, 2), "已达最大效果：10");
    EXPECT_EQ(Label(menu->coinButtonTextGo, 1), "MAX");
}

TEST_F(MenuTest, ExactlyThePriceBuysAndLeavesNoCrystal) {
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 1000);
    menu->BuyUpgrade(3);
    EXPECT_EQ(Res(ResType::Crystal), 0);
    EXPECT_TRUE(tower->isBallistaDone);
    EXPECT_TRUE(tower->ballistaGo->activeSelf());
}

// A purchase reaches the tower at once; the tower also takes every value from its menu once a
// second, so a value changed in the menu reaches it within the second.
TEST_F(MenuTest, APurchaseReachesTheTowerAtOnceAndItsSecondlyUpdateKeepsItThere) {
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 1000);
    menu->BuyUpgrade(2);
    EXPECT_EQ(tower->arrowAtk, 6);
    menu->BuyUpgrade(1);
    EXPECT_FLOAT_EQ(tower->arrowCD, 1.0f / 1.5f);
    seconds(2.1);  // the update takes the menu after two seconds, then every second
    menu->upgradeEffect[2] = 9;
    menu->upgradeEffect[1] = 200;
    seconds(1.05);
    EXPECT_EQ(tower->arrowAtk, 9);
    EXPECT_FLOAT_EQ(tower->arrowCD, 0.5f);
}

TEST_F(MenuTest, AnAdminPurchaseIsFreeSilentAndPassesLocksAndCaps) {
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 0);
    menu->BuyUpgrade(4, true);
    EXPECT_EQ(menu->upgradeEffect[4], 1);
    EXPECT_TRUE(tower->isCannonDone);
    menu->upgradeEffect[2] = 10;
    menu->BuyUpgrade(2, true);
    EXPECT_EQ(menu->upgradeEffect[2], 11);
    EXPECT_EQ(tower->arrowAtk, 11);
    EXPECT_EQ(Res(ResType::Crystal), 0);
    EXPECT_EQ(HeavyClicks(), 0);
    EXPECT_FALSE(TipShown(TipType::PrerequisiteTip));
}

TEST_F(MenuTest, TheGlobalUpgradesRaiseTheTowerCaps) {
    struct Case {
        int upgrade;
        std::vector<int> caps;  // slots 1 to 8
    };
    const Case cases[] = {
        {0, {500, 10, 1, 0, 500, 200, 150, 500}},
        {4, {500, 10, 1, 1, 500, 200, 150, 500}},
        {5, {1000, 10, 1, 0, 1000, 200, 150, 500}},
        {6, {500, 20, 1, 0, 500, 400, 150, 500}},
        {13, {500, 10, 1, 0, 500, 200, 150, 2000}},
        {14, {500, 40, 1, 0, 500, 800, 150, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upgrade);
        save->globalUpgrade = {};
        save->globalUpgrade[static_cast<std::size_t>(c.upgrade)] = c.upgrade != 0;
        MakeTowerAndMenu();
        EXPECT_EQ(std::vector<int>(menu->maxEffect.begin() + 1, menu->maxEffect.end()), c.caps);
        Destroy(&tower->gameObject());
        Destroy(&menu->gameObject());
        frames(1);
    }
}

TEST_F(MenuTest, WithGlobalUpgradeSixteenAStandardPriceStopsAtAThousand) {
    save->globalUpgrade[16] = true;
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 5000);
    menu->BuyUpgrade(3);
    EXPECT_EQ(menu->upgradePrice[3], 1000);
    gm().isInEndless = true;
    menu->BuyUpgrade(4, true);
    EXPECT_EQ(menu->upgradePrice[4], 1500);
}

// Global upgrade 17: a tower built for the first time gets five free levels each of arrow
// speed, arrow attack and health through its menu; giving up a rebuild gets them again.
TEST_F(MenuTest, AFirstBuiltTowerGetsItsFreeLevelsAndAResetStartsOverWithThem) {
    save->globalUpgrade[17] = true;
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 5000);
    tower->BuildTower();
    EXPECT_EQ(menu->upgradeEffect[1], 350);
    EXPECT_EQ(menu->upgradeEffect[2], 10);
    EXPECT_EQ(menu->upgradeEffect[8], 350);
    EXPECT_EQ(tower->arrowAtk, 10);
    EXPECT_EQ(Res(ResType::Crystal), 5000);
    menu->BuyUpgrade(3);
    menu->BuyUpgrade(5);
    menu->SetMenuActive(true);
    ui->rebuildTowerId = 1;
    ui->GiveUpRebuild();
    EXPECT_FALSE(menu->isMenuActive);
    EXPECT_FALSE(menu->realPart->activeSelf());
    EXPECT_EQ(menu->upgradeEffect, (std::vector<int>{0, 350, 10, 0, 0, 100, 100, 100, 350}));
    EXPECT_EQ(menu->upgradePrice[3], 1000);
    EXPECT_EQ(menu->upgradePrice[5], 200);
    EXPECT_EQ(Label(menu->coinButtonTextGo, 5), "200");
    EXPECT_EQ(tower->arrowAtk, 10);
    EXPECT_FLOAT_EQ(tower->gunCD, 5.0f);
    seconds(3.1);  // the tower's update now takes the fresh menu: no heavy weapon
    EXPECT_FALSE(tower->isBallistaDone);
}

TEST_F(MenuTest, TheEndlessTowerMenuScalesAttackBuysItsRangeAndGrowsPricesSlowly) {
    gm().isInEndless = true;
    save->globalUpgradeENDLESS[6] = 1;
    save->globalUpgradeENDLESS[7] = 150;
    save->globalUpgradeENDLESS[9] = 130;
    MakeTowerAndMenu();
    EXPECT_EQ(menu->upgradeEffect[2], 7);
    EXPECT_EQ(menu->upgradeEffectOffset[2], 1);
    EXPECT_EQ(menu->upgradeEffect[6], 150);
    EXPECT_EQ(menu->upgradeEffectOffset[6], 30);
    EXPECT_EQ(menu->upgradeEffect[7], 130);  // three free range levels
    EXPECT_EQ(menu->upgradePrice[7], 133);   // 100 -> 110 -> 121 -> 133
    EXPECT_EQ(menu->upgradePrice[8], 100);
    EXPECT_EQ(menu->maxEffect[1], 10000000);
    EXPECT_EQ(menu->maxEffect[4], 1);
    SetRes(ResType::Crystal, 1000);
    menu->BuyUpgrade(1, false, false);
    EXPECT_EQ(menu->upgradePrice[1], 57);  // 50 x 1.15
}

// In the endless mode with upgrade 12 a press buys twice more, 0.05 s apart, each paid and
// checked on its own: with crystal for two, the third finds too little.
TEST_F(MenuTest, TheMultiBuyMakesTwoMorePaidPurchasesAFrameApart) {
    gm().isInEndless = true;
    save->globalUpgradeENDLESS[12] = 1;
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 50 + 57);
    menu->BuyUpgrade(2);
    EXPECT_EQ(menu->upgradeEffect[2], 6);
    seconds(0.04);
    EXPECT_EQ(menu->upgradeEffect[2], 6);
    seconds(0.03);
    EXPECT_EQ(menu->upgradeEffect[2], 7);
    EXPECT_EQ(Res(ResType::Crystal), 0);
    EXPECT_FALSE(TipShown(TipType::NoMoneyTip));
    seconds(0.05);
    EXPECT_EQ(menu->upgradeEffect[2], 7);
    EXPECT_TRUE(TipShown(TipType::NoMoneyTip));
    EXPECT_EQ(HeavyClicks(), 2);
    // A free purchase and a press without the upgrade buy once.
    save->globalUpgradeENDLESS[12] = 0;
    menu->BuyUpgrade(2, true);
    SetRes(ResType::Crystal, 1000);
    menu->BuyUpgrade(2);
    seconds(0.2);
    EXPECT_EQ(menu->upgradeEffect[2], 9);
}

TEST_F(MenuTest, TheUiManagerOpensATowerMenuWithFreshLabelsAndTheCloseButtonClosesIt) {
    MakeTowerAndMenu();
    menu->upgradeEffect[2] = 8;
    ui->SetTowerUpgradeMenuActive(true, 1);
    EXPECT_TRUE(menu->isMenuActive);
    EXPECT_TRUE(menu->realPart->activeSelf());
    EXPECT_EQ(Label(menu->effectGo, 2), "8 → 9");
    menu->CloseMenu();
    EXPECT_FALSE(menu->realPart->activeSelf());
}

// The hero stepping onto a standing tower or barrier opens its menu.
TEST_F(MenuTest, TheHeroOnAStandingTowerOrBarrierOpensItsMenu) {
    MakeTowerAndMenu();
    std::vector<BarrierController*> barriers = MakeBarriers(1);
    GameObject* hero = make("MainPlayer");
    hero->tag = "Player";
    auto* body = hero->AddComponent<BoxCollider>();
    tower->OnTriggerEnter(*body);
    EXPECT_FALSE(menu->isMenuActive);  // a foundation: too little crystal to buy it
    tower->BuildTower();
    tower->OnTriggerEnter(*body);
    EXPECT_TRUE(menu->isMenuActive);
    barriers[0]->OnTriggerEnter(*body);
    EXPECT_TRUE(barrierMenu->isMenuActive);
}

TEST_F(MenuTest, AnIdWithoutASlotIsAnErrorAndChangesNothing) {
    MakeTowerAndMenu();
    SetRes(ResType::Crystal, 1000);
    Console console{engine, systems.input, kFrame};
    for (const char* line : {"call TowerMenu TowerUpgradeMenuManager.BuyUpgrade 9", "call TowerMenu TowerUpgradeMenuManager.BuyUpgrade 0",
                             "call TowerMenu TowerUpgradeMenuManager.BuyUpgrade -1 true"}) {
        SCOPED_TRACE(line);
        const std::vector<std::string> out = console.Run(line);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].rfind("error:", 0), 0u) << out[0];
    }
    EXPECT_EQ(Res(ResType::Crystal), 1000);
    EXPECT_EQ(menu->upgradePrice, (std::vector<int>{0, 50, 50, 1000, 1000, 200, 200, 100, 50}));
}

// ---- The barrier menu

TEST_F(MenuTest, AThornPurchaseSetsEveryBarrierAndItsLabelReadsTheOldAndNewValue) {
    std::vector<BarrierController*> barriers = MakeBarriers(2);
    SetRes(ResType::Crystal, 250);
    barrierMenu->SetMenuActive(true);
    frames(1);
    EXPECT_EQ(Label(barrierMenu->effectGo, 1), "1% → 2%");
    barrierMenu->BuyUpgrade(1);
    EXPECT_EQ(Res(ResType::Crystal), 150);
    EXPECT_EQ(barrierMenu->upgradePrice[1], 150);
    for (BarrierController* b : barriers) EXPECT_EQ(b->thornRate, 3);
    frames(1);
    EXPECT_EQ(Label(barrierMenu->effectGo, 1), "2% → 3%");
    EXPECT_EQ(Label(barrierMenu->coinButtonTextGo, 1), "150");
    barrierMenu->BuyUpgrade(2);
    EXPECT_EQ(barrierMenu->upgradePrice[2], 120);
    EXPECT_EQ(barrierMenu->upgradeEffect[2], 150);
    for (BarrierController* b : barriers) EXPECT_FLOAT_EQ(BuildingOf(b)->maxHp, 600.0f);
    EXPECT_EQ(Res(ResType::Crystal), 50);
    EXPECT_EQ(HeavyClicks(), 2);
}

// Each barrier takes the menu's values every second from its second second on: a fresh level
// runs with thorn rate 2 and 125 percent health.
TEST_F(MenuTest, BarriersTakeTheMenusValuesEverySecond) {
    std::vector<BarrierController*> barriers = MakeBarriers(1);
    EXPECT_EQ(barriers[0]->thornRate, 1);
    seconds(2.05);
    EXPECT_EQ(barriers[0]->thornRate, 2);
    EXPECT_FLOAT_EQ(BuildingOf(barriers[0])->maxHp, 500.0f);
    barrierMenu->upgradeEffect[1] = 7;
    seconds(1.0);
    EXPECT_EQ(barriers[0]->thornRate, 7);
}

TEST_F(MenuTest, RuinedBarriersAreRebuiltForFreeOneARebuildCount) {
    std::vector<BarrierController*> barriers = MakeBarriers(3);
    for (BarrierController* b : barriers) b->Destroyed();
    gm().isEnemyWaveIn = true;  // a free rebuild stands up even during a wave
    barrierMenu->rebuildNum = 2;
    frames(1);
    int standing = 0;
    for (BarrierController* b : barriers) standing += b->isActivated;
    EXPECT_EQ(standing, 2);
    EXPECT_EQ(barrierMenu->rebuildNum, 0);
}

// The barrier menu's own tip: one at a time, silent, gone after a second.
TEST_F(MenuTest, TheBarrierMenusOwnTipShowsOnceForItsSecond) {
    MakeBarriers(1);
    SetRes(ResType::Crystal, 10);
    barrierMenu->BuyUpgrade(1);
    EXPECT_TRUE(barrierMenu->noMoneyTip->activeSelf());
    EXPECT_FALSE(TipShown(TipType::NoMoneyTip));
    barrierMenu->OpenNoAdTip();
    EXPECT_FALSE(barrierMenu->noAdTip->activeSelf());
    seconds(1.05);
    EXPECT_FALSE(barrierMenu->noMoneyTip->activeSelf());
    EXPECT_FALSE(barrierMenu->isTipShowing);
    EXPECT_EQ(Res(ResType::Crystal), 10);
    EXPECT_EQ(barrierMenu->upgradeEffect[1], 2);
    EXPECT_TRUE(sfx->played.empty());
}

TEST_F(MenuTest, TheBarrierMultiBuyPaysEachOfItsThreePurchases) {
    MakeBarriers(1);
    save->globalUpgradeENDLESS[12] = 1;
    SetRes(ResType::Crystal, 1000);
    barrierMenu->BuyUpgrade(1);
    seconds(0.2);
    EXPECT_EQ(barrierMenu->upgradeEffect[1], 5);
    EXPECT_EQ(Res(ResType::Crystal), 1000 - 100 - 150 - 225);
}

TEST_F(MenuTest, TheBarrierMenuLogsEachPriceLabelItLacks) {
    GameObject* go = make("BarrierMenu");
    go->AddComponent<BarrierUpgradeMenuManager>();
    log.clear();
    frames(1);
    long nulls = 0;
    for (const LogLine& l : log.lines()) nulls += l.text == "null";
    EXPECT_EQ(nulls, 2);
}

// Prices double or grow by a quarter with each purchase; a long run of them stops at the
// counters' ceiling instead of wrapping round to a negative price that would pay the buyer.
TEST(UpgradeMenuPriceTest, PricesGrowTruncatedAndStopAtTheCeiling) {
    struct Case {
        int price;
        float factor;
        int grown;
    };
    const Case cases[] = {{50, 1.25f, 62}, {62, 1.25f, 77}, {5, 2.0f, 10}, {1600000000, 1.35f, UpgradeMenu::kPriceCeiling},
                          {UpgradeMenu::kPriceCeiling, 2.0f, UpgradeMenu::kPriceCeiling}};
    for (const Case& c : cases) EXPECT_EQ(UpgradeMenu::GrownPrice(c.price, c.factor), c.grown) << c.price << " x " << c.factor;
    int price = 5;
    for (int purchase = 0; purchase < 40; ++purchase) price = UpgradeMenu::GrownPrice(price, 2.0f);
    EXPECT_EQ(price, UpgradeMenu::kPriceCeiling);
}

}  // namespace
}  // namespace qv::test
