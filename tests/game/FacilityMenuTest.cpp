// The facility menus on small fixtures built in code with the game's own robot and gunner
// templates: the worker menus (robots, production rate and stock by resource), the
// worker-upgrade menu (robot speed, robot and hero pockets), the blacksmith (the hero's attack,
// skill and speed) and the hero house (hired gunners and their attack): prices, caps, labels,
// what each purchase changes, and refusals that change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "combat/FightFunction.h"
#include "game/MenuFixture.h"
#include "host/navigation/NavAgent.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/HeroUpgradeMenuManager.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"
#include "world/RobotController.h"

namespace qv::test {
namespace {

// Drives menu objects one purchase at a time and reads the results back from the game manager, the
// stock, the labels and the objects the menus put in the scene. The helpers build a menu or a
// hero; a test then sets the stock, calls BuyUpgrade with a slot from 1 to 3 and compares effects
// and prices. Passing true as the second argument buys without payment. The mode and the owned
// global upgrades are set before a menu is made, because its starting values depend on them. A
// frame runs before a test relies on worker-menu labels or on a new robot or gunner being
// registered.
class FacilityMenuTest : public ::testing::Test, public MenuFixture {
protected:
    WorkerMenuManager* MakeWorkerMenu(ResType type) {
        return MakeMenu<WorkerMenuManager>("WorkerMenu", 4, [&](WorkerMenuManager& m) {
            m.resType = type;
            m.robotTemplate = {"WorkerRobot"};
            m.generatePoint = make("RobotGen");
            m.generatePoint->transform().SetPosition(Vec3(3, 0, 4));
        });
    }
    HeroUpgradeMenuManager* MakeHeroMenu() {
        return MakeMenu<HeroUpgradeMenuManager>("HeroMenu", 4, [&](HeroUpgradeMenuManager& m) {
            m.gunnerTemplate = {"Gunner"};
            m.mcGunnerTemplate = {"McGunner"};
            m.genPoint = make("GunnerGen");
            m.genPoint->transform().SetPosition(Vec3(-2, 0, 5));
        });
    }
    // The hero: its fight component and controller, walking at 4 units a second.
    PlayerController* MakeHero() {
        GameObject* go = make("MainPlayer");
        // The object stays inactive while its components get their fields, so the fight type and
        // the speed of 4 are in place before it goes active and runs its first frame.
        go->SetActive(false);
        auto* fight = go->AddComponent<FightFunction>();
        fight->charType = CharType::Player;
        fight->charGenre = CharGenre::Player;
        auto* hero = go->AddComponent<PlayerController>();
        hero->moveSpeed = 4.0f;
        go->SetActive(true);
        frames(1);
        return hero;
    }
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        // Looks at root objects alone, so a child such as the "Robot" under a WorkerRobot is not
        // found by its own name. Roots already being destroyed are left out of the count.
        for (GameObject* root : engine.roots())
            if (root->name == name && !root->isDestroying()) out.push_back(root);
        return out;
    }
};

// ---- Worker menus

TEST_F(FacilityMenuTest, WorkerMenusSetTheirResourcesPointsAndGrowTheirPrices) {
    struct Case {
        ResType type;
        int slot;
        std::vector<int> prices;  // before each purchase, and after the last
        int stock;                // the point's stock after the purchases
        float rate;               // the point's pieces a blow after them
    };
    // A row with n prices makes n - 1 purchases: the first wood row buys at 20 and 30, finds 45
    // next, and its stock goes from 5 to 7. Growth rounds down, as 75 × 1.5 = 112.5 becomes 112.
    // Crystal's price grows by a quarter, from 100 to 125.
    const Case cases[] = {
        {ResType::Wood, 3, {20, 30, 45}, 7, 1.0f},
        {ResType::Wood, 2, {50, 75, 112, 168}, 5, 4.0f},
        {ResType::Stone, 3, {100, 150}, 13, 1.0f},
        {ResType::Crystal, 2, {100, 125}, 10, 2.0f},
    };
    for (const Case& c : cases) {
        // The trace number reads as resource then slot: 23 is wood, slot 3, and 42 is crystal,
        // slot 2.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.slot);
        WorkerMenuManager* menu = MakeWorkerMenu(c.type);
        SetRes(ResType::Money, 10000);
        const int paid = BuyAtPrices(*menu, c.slot, c.prices);
        const auto res = static_cast<std::size_t>(c.type);
        // Stock and rate are both checked whichever slot was bought, so a purchase that leaked
        // into the other value would show. The second wood row expects 5 although the first left
        // 7: a new menu's values replace those of the menu before it.
        EXPECT_EQ(gm().resPointStockNum[res], c.stock);
        EXPECT_FLOAT_EQ(gm().resPointProductRate[res], c.rate);
        EXPECT_EQ(Res(ResType::Money), 10000 - paid);
        Destroy(&menu->gameObject());
        frames(1);
    }
}

// A robot bought in a worker menu gathers that menu's resource, and buying it writes the
// resource's point values too.
TEST_F(FacilityMenuTest, ARobotComesOutAtTheGeneratePointForTheMenusResource) {
    WorkerMenuManager* menu = MakeWorkerMenu(ResType::Stone);
    // A value the menu would not set itself, written after the menu is made. Finding 10 there
    // later proves that a robot purchase rewrites the point's stock.
    gm().resPointStockNum[3] = 99;
    SetRes(ResType::Money, 100);
    menu->BuyUpgrade(1);
    menu->BuyUpgrade(1);
    // An assertion that stops the test, because the next lines index into the result.
    ASSERT_EQ(Named("WorkerRobot").size(), 2u);
    GameObject* robot = Named("WorkerRobot")[0];
    ExpectNear(robot->transform().position(), Vec3(3, 0, 4));
    // The controller sits on the child named "Robot", while the root carries the name and the
    // position.
    EXPECT_EQ(robot->FindChild("Robot")->GetComponent<RobotController>()->robotType, ResType::Stone);
    EXPECT_EQ(menu->upgradeEffect[1], 2);
    EXPECT_EQ(menu->upgradePrice[1], 80);
    // The two robots cost 60 together, which leaves 40, half of the next price of 80.
    EXPECT_EQ(Res(ResType::Money), 40);
    EXPECT_EQ(gm().resPointStockNum[3], 10);
    menu->BuyUpgrade(1);  // 40 of 80: refused by its own tip
    EXPECT_TRUE(menu->noMoneyTip->activeSelf());
    EXPECT_EQ(Named("WorkerRobot").size(), 2u);
    EXPECT_EQ(Res(ResType::Money), 40);
}

TEST_F(FacilityMenuTest, AWorkerMenusLabelsFollowItWhileOpen) {
    WorkerMenuManager* menu = MakeWorkerMenu(ResType::Wood);
    menu->SetMenuActive(true);
    frames(1);
    // The label shows the rate as a percentage, so 100% is one piece a blow and the next step is
    // two.
    EXPECT_EQ(Label(menu->effectGo, 2), "100% → 200%");
    EXPECT_EQ(Label(menu->effectGo, 3), "5 → 6");
    EXPECT_EQ(Label(menu->coinButtonTextGo, 1), "5");
    // No money is set here. The free purchase still moves the effect from 5 to 6 and the price
    // from 20 to 30, just as a paid one does.
    menu->BuyUpgrade(3, true);
    frames(1);
    EXPECT_EQ(Label(menu->effectGo, 3), "6 → 7");
    EXPECT_EQ(Label(menu->coinButtonTextGo, 3), "30");
}

TEST_F(FacilityMenuTest, AWorkerMenuOfAnotherResourceHasNoSlots) {
    WorkerMenuManager* menu = MakeWorkerMenu(ResType::Glory);
    EXPECT_TRUE(menu->upgradeEffect.empty());
    EXPECT_EQ(menu->GetResID(), -1);
    SetRes(ResType::Money, 100);
    // Even a free purchase throws, as there is no slot to buy. EXPECT_THROW also accepts types
    // derived from std::logic_error, such as std::out_of_range.
    EXPECT_THROW(menu->BuyUpgrade(1, true), std::logic_error);
    menu->SetMenuActive(true);
    frames(1);  // its labels have nothing to show
    EXPECT_EQ(Res(ResType::Money), 100);
}

// ---- The worker-upgrade menu

TEST_F(FacilityMenuTest, TheWorkerUpgradeMenuAppliesTheValueItBringsAndShowsTheNext) {
    WorkerMenuManager* workers = MakeWorkerMenu(ResType::Wood);
    auto* upgrades = MakeMenu<WorkerUpgradeMenuManager>("WorkerUpgradeMenu", 4, [](WorkerUpgradeMenuManager&) {});
    SetRes(ResType::Money, 1000);
    workers->BuyUpgrade(1);
    frames(1);  // the robot's first frame: it registers
    auto* robot = Named("WorkerRobot")[0]->FindChild("Robot")->GetComponent<RobotController>();
    // Read before the speed upgrade, so that the later check compares against the unboosted value.
    const float templateSpeed = robot->oriSpeed;
    upgrades->SetMenuActive(true);
    upgrades->BuyUpgrade(2);
    upgrades->BuyUpgrade(1);
    frames(1);
    EXPECT_EQ(gm().robotPocketSize, 15);
    EXPECT_EQ(robot->GetPocket()->itemNumMAX, 15);
    // The pocket of 15 is already applied to the game manager and to the living robot; 20 is what
    // the next purchase would bring.
    EXPECT_EQ(Label(upgrades->effectGo, 2), "15 → 20");
    EXPECT_EQ(gm().robotSpeedBuff, 50);
    // The buff is a percentage added to the robot's own speed: 50 gives 1 + 50/100 = 1.5 times.
    EXPECT_FLOAT_EQ(robot->gameObject().GetComponent<NavAgent>()->speed, templateSpeed * 1.5f);
    // Entry 0 is a placeholder, as slots count from 1. Slot 1 went from 100 to 200 and slot 2 from
    // 100 to 150, while slot 3 was not bought yet and keeps its 50.
    EXPECT_EQ(upgrades->upgradePrice, (std::vector<int>{0, 200, 150, 50}));
    EXPECT_EQ(Res(ResType::Money), 1000 - 5 - 100 - 100);
    upgrades->BuyUpgrade(3, true);
    EXPECT_EQ(gm().playerPocketSize, 10);
    SetRes(ResType::Money, 10);
    upgrades->BuyUpgrade(1);
    EXPECT_TRUE(upgrades->noMoneyTip->activeSelf());
    EXPECT_EQ(gm().robotSpeedBuff, 50);
    EXPECT_EQ(upgrades->upgradePrice[1], 200);
}

TEST_F(FacilityMenuTest, TheEndlessWorkerUpgradeMenuStartsWithItsFreeRounds) {
    gm().isInEndless = true;
    // Level 2 stands for two free rounds, and must be set before the menu is made. They take the
    // speed buff through 50 to 100 and the robot pocket through 15 to 20; the hero's pocket stays
    // at its starting 5.
    save->globalUpgradeENDLESS[15] = 2;
    auto* upgrades = MakeMenu<WorkerUpgradeMenuManager>("WorkerUpgradeMenu", 4, [](WorkerUpgradeMenuManager&) {});
    EXPECT_EQ(upgrades->upgradeEffectOld, (std::vector<int>{0, 100, 20, 5}));
    EXPECT_EQ(gm().robotSpeedBuff, 100);
    EXPECT_EQ(gm().robotPocketSize, 20);
    EXPECT_EQ(HeavyClicks(), 0);
}

// ---- The blacksmith

TEST_F(FacilityMenuTest, TheBlacksmithRaisesTheHerosAttackSkillAndSpeedUpToTheCaps) {
    PlayerController* hero = MakeHero();
    auto* smith = MakeMenu<BlacksmithMenuController>("BlacksmithMenu", 4, [](BlacksmithMenuController&) {});
    SetRes(ResType::Crystal, 10000);
    smith->BuyUpgrade(1);
    EXPECT_EQ(hero->gameObject().GetComponent<FightFunction>()->fightData.atk, 20);
    EXPECT_EQ(Label(smith->effectGo, 1), "20 → 25");
    smith->BuyUpgrade(2);
    EXPECT_TRUE(gm().isPlayerSkillLearned);
    // The skill is learned once, so a single purchase reaches the cap and the price label changes
    // to "max level".
    EXPECT_EQ(Label(smith->coinButtonTextGo, 2), "满级");
    // Three steps of 10 take the speed from 100 to the cap of 130, at 50, 75 and 112 crystal.
    for (int i = 0; i < 3; ++i) smith->BuyUpgrade(3);
    EXPECT_EQ(smith->upgradeEffect[3], 130);
    EXPECT_FLOAT_EQ(hero->moveSpeed, 4.0f * 1.3f);
    // The rate is also kept in the game manager, apart from the hero's own speed, and gunners
    // hired later take it from the hero's upgrade.
    EXPECT_FLOAT_EQ(gm().playerSpeedRate, 1.3f);
    EXPECT_EQ(Label(smith->effectGo, 3), "已达最大效果：130%");
    EXPECT_EQ(Label(smith->coinButtonTextGo, 3), "满级");
    const int crystal = Res(ResType::Crystal);
    EXPECT_EQ(crystal, 10000 - 100 - 500 - 50 - 75 - 112);
    // Over 9000 crystal is left, so this refusal comes from the cap and not from the price.
    smith->BuyUpgrade(3);
    EXPECT_TRUE(TipShown(TipType::MaxLevelTip));
    EXPECT_EQ(Res(ResType::Crystal), crystal);
    EXPECT_EQ(smith->upgradeEffect[3], 130);
}

TEST_F(FacilityMenuTest, TheBlacksmithRefusesTooLittleCrystalWithTheNoMoneyTip) {
    MakeHero();
    auto* smith = MakeMenu<BlacksmithMenuController>("BlacksmithMenu", 4, [](BlacksmithMenuController&) {});
    // One crystal short of the price of 100, the closest stock that must still be refused.
    SetRes(ResType::Crystal, 99);
    smith->BuyUpgrade(1);
    EXPECT_TRUE(TipShown(TipType::NoMoneyTip));
    EXPECT_EQ(smith->upgradeEffect[1], 15);
    EXPECT_EQ(smith->upgradePrice[1], 100);
    EXPECT_EQ(Res(ResType::Crystal), 99);
}

// ---- The hero house

TEST_F(FacilityMenuTest, TheHeroHouseHiresAGunnerAtItsPointAndRaisesEveryGunnersAttack) {
    HeroUpgradeMenuManager* house = MakeHeroMenu();
    SetRes(ResType::Crystal, 5000);
    house->BuyUpgrade(1);
    frames(1);  // the gunner's first frame: it registers
    ASSERT_EQ(Named("Gunner").size(), 1u);
    ExpectNear(Named("Gunner")[0]->transform().position(), Vec3(-2, 0, 5));
    ASSERT_EQ(gm().gunners.size(), 1u);
    auto* gunner = gm().gunners[0]->GetComponent<FightFunction>();
    EXPECT_EQ(gunner->fightData.atk, 25);
    EXPECT_EQ(Label(house->coinButtonTextGo, 1), "MAX");
    house->BuyUpgrade(3);
    // The raise reaches a gunner already in the scene, with no new hire needed.
    EXPECT_EQ(gunner->fightData.atk, 30);
    EXPECT_EQ(Label(house->effectGo, 3), "30 → 35");
    EXPECT_EQ(Res(ResType::Crystal), 5000 - 1000 - 500);
    house->BuyUpgrade(1);  // one gunner is all the cap allows
    EXPECT_TRUE(TipShown(TipType::MaxLevelTip));
    frames(1);
    EXPECT_EQ(Named("Gunner").size(), 1u);
}

// A gunner takes the hero's speed rate as it comes out: one hired after the blacksmith's speed
// upgrade walks faster than its template.
TEST_F(FacilityMenuTest, AGunnerHiredAfterTheSpeedUpgradeWalksAtTheHerosRate) {
    MakeHero();
    auto* smith = MakeMenu<BlacksmithMenuController>("BlacksmithMenu", 4, [](BlacksmithMenuController&) {});
    HeroUpgradeMenuManager* house = MakeHeroMenu();
    smith->BuyUpgrade(3, true);
    house->BuyUpgrade(1, true);
    frames(1);
    auto* agent = Named("Gunner")[0]->GetComponent<NavAgent>();
    // One speed step makes the rate 1.1, so the template's 4.5 becomes 4.95. The smith's purchase
    // has to come before the hire for this to hold.
    EXPECT_FLOAT_EQ(agent->speed, 4.5f * 1.1f);
}

TEST_F(FacilityMenuTest, TheLockedHeavyGunnerAnswersWithTheMaxLevelTip) {
    HeroUpgradeMenuManager* house = MakeHeroMenu();
    SetRes(ResType::Crystal, 5000);
    EXPECT_EQ(Label(house->coinButtonTextGo, 2), "锁定");
    // The stock of 5000 would cover the price of 2000; it is the cap of 0 that refuses, hence the
    // max-level tip and not the no-money one.
    house->BuyUpgrade(2);
    EXPECT_TRUE(TipShown(TipType::MaxLevelTip));
    EXPECT_EQ(Res(ResType::Crystal), 5000);
    frames(1);
    EXPECT_TRUE(Named("McGunner").empty());
}

TEST_F(FacilityMenuTest, TheGlobalUpgradesSetTheHeroHousesCapsAndTheEndlessPrices) {
    struct Case {
        const char* what;
        std::vector<int> owned;
        bool endless;
        int endlessHires;  // endless upgrade 5
        std::vector<int> caps;
        std::vector<int> prices;
    };
    // Caps and prices list slots 1 to 3: gunners, heavy gunners, attack. Upgrade 7 alone opens one
    // heavy gunner; upgrade 8 alone raises gunners to three but leaves the heavy ones locked;
    // together they allow three of each. The endless rows own neither and still get both kinds.
    const Case cases[] = {
        {"none", {}, false, 0, {1, 0, 40}, {1000, 2000, 500}},
        {"heavy gunners", {7}, false, 0, {1, 1, 40}, {1000, 2000, 500}},
        {"more gunners", {8}, false, 0, {3, 0, 40}, {1000, 2000, 500}},
        {"both", {7, 8}, false, 0, {3, 3, 40}, {1000, 2000, 500}},
        {"endless", {}, true, 0, {3, 3, 100000}, {500, 500, 200}},
        {"endless with its hires", {}, true, 1, {100, 100, 100000}, {500, 500, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, since the save outlives the menus and upgrades owned in one row
        // would otherwise carry into the next.
        save->globalUpgrade = {};
        for (int id : c.owned) save->globalUpgrade[static_cast<std::size_t>(id)] = true;
        gm().isInEndless = c.endless;
        save->globalUpgradeENDLESS[5] = c.endlessHires;
        HeroUpgradeMenuManager* house = MakeHeroMenu();
        // Skips the placeholder entry 0, so the vectors line up with the rows.
        EXPECT_EQ(std::vector<int>(house->maxEffect.begin() + 1, house->maxEffect.end()), c.caps);
        EXPECT_EQ(std::vector<int>(house->upgradePrice.begin() + 1, house->upgradePrice.end()), c.prices);
        Destroy(&house->gameObject());
        frames(1);
    }
}

// The UI manager's openers reach the facility menus; the blacksmith refreshes its labels on
// opening.
TEST_F(FacilityMenuTest, TheUiManagersOpenersShowTheFacilityMenus) {
    auto* smith = MakeMenu<BlacksmithMenuController>("BlacksmithMenu", 4, [](BlacksmithMenuController&) {});
    WorkerMenuManager* workers = MakeWorkerMenu(ResType::Crystal);
    ui->blacksmithMenuGo = &smith->gameObject();
    // The list is indexed by resource number, so the crystal menu goes at 4, the number passed to
    // SetWorkerMenuActive below.
    ui->workerMenuGo = {nullptr, nullptr, nullptr, nullptr, &workers->gameObject()};
    // Changed behind the menu's back, so its label is out of date until something refreshes it. No
    // frame runs before the check, so "40 → 45" must come from the opening itself.
    smith->upgradeEffect[1] = 40;
    ui->OpenBlacksmithMenu();
    EXPECT_TRUE(smith->realPart->activeSelf());
    EXPECT_EQ(Label(smith->effectGo, 1), "40 → 45");
    ui->SetWorkerMenuActive(true, 4);
    EXPECT_TRUE(workers->isMenuActive);
    ui->SetWorkerMenuActive(false, 4);
    EXPECT_FALSE(workers->realPart->activeSelf());
}

}  // namespace
}  // namespace qv::test
