// The chain of scenes on the test data's seven small scenes: every step of the flow from the
// title to the level and back, with its fade; the end of a cycle once; the glory settled at
// each end and the cycle that follows; the endless survival bonus; doubled glory; a purse that
// would pass the ceiling; the reload watcher serving every continue; the first scene's redirect
// and the version label.
#include <gtest/gtest.h>

#include <functional>

#include "combat/WaveManager.h"
#include "core/GlobalUpgradeManager.h"
#include "core/ResourceManager.h"
#include "game/FlowFixture.h"
#include "host/core/Time.h"
#include "host/ui/Text.h"
#include "ui/LeaveMenuController.h"
#include "world/Warehouse.h"

namespace qv::test {
namespace {

class SceneFlowTest : public ::testing::Test, public FlowFixture {
public:
    WaveManager& waves() { return *gm().waveManager(); }
    void Leave() { GameObject::Find("LeaveMenu")->GetComponent<LeaveMenuController>()->RequestToLeave(); }
    void EarnGlory(int n) { ledger().AddResource(static_cast<int>(ResType::Glory), n); }
    void SaveOnDisk(bool inLevel) {
        Storage::Get().SetString("gameVersion", Application::version());
        Storage::Get().SetInt("isInLevel", inLevel ? 1 : 0);
    }
    // Waits out a scene change that fades for `fade` seconds: not yet just before, done just after.
    void ExpectChangeAfter(float fade, const std::string& from, const std::string& to) {
        seconds(fade - 0.05f);
        EXPECT_EQ(scene(), from) << "before the fade ended";
        seconds(0.1f);
        EXPECT_EQ(scene(), to);
        frames(1);
    }
};

TEST_F(SceneFlowTest, EachStepOfTheFlowFadesThenLoadsItsScene) {
    struct Case {
        const char* name;
        const char* from;
        std::function<void(SceneFlowTest&)> setUp;
        std::function<void(SceneFlowTest&)> act;
        float fade;
        const char* to;
        GameState state;
        bool endless;
    };
    using T = SceneFlowTest;
    const Case cases[] = {
        {"continue, no save", "MenuScene", [](T&) {}, [](T& t) { t.ui().PlayGame(); }, 0.7f, "ModeScene",
         GameState::MenuScene, false},
        {"continue, a save outside a level", "MenuScene", [](T& t) { t.SaveOnDisk(false); },
         [](T& t) { t.ui().PlayGame(); }, 0.7f, "ModeScene", GameState::MenuScene, false},
        {"continue, a save inside a level", "MenuScene", [](T& t) { t.SaveOnDisk(true); },
         [](T& t) { t.ui().PlayGame(); }, 0.7f, "MainScene", GameState::MainScene, false},
        {"new game", "MenuScene", [](T& t) { t.SaveOnDisk(true); }, [](T& t) { t.ui().StartNewGame(); }, 0.7f,
         "ModeScene", GameState::MenuScene, false},
        {"standard, a brand-new game", "ModeScene", [](T&) {}, [](T& t) { t.ui().StartStdMode(); }, 0.7f,
         "MainScene", GameState::MainScene, false},
        {"standard, a later cycle", "ModeScene", [](T& t) { t.gm().gameCycleNum = 2; },
         [](T& t) { t.ui().StartStdMode(); }, 0.7f, "StoreScene", GameState::StoreScene, false},
        {"standard, glory in the purse", "ModeScene", [](T& t) { t.gm().gloryStorage = 5; },
         [](T& t) { t.ui().StartStdMode(); }, 0.7f, "StoreScene", GameState::StoreScene, false},
        {"standard, a won game", "ModeScene", [](T& t) { t.gm().isWin = true; }, [](T& t) { t.ui().StartStdMode(); },
         0.7f, "WinScene", GameState::WinScene, false},
        {"endless", "ModeScene", [](T&) {}, [](T& t) { t.ui().StartEndlessMode(); }, 0.7f, "StoreSceneENDLESS",
         GameState::StoreScene, true},
        {"next level", "StoreScene", [](T&) {}, [](T& t) { t.ui().NewGame(); }, 0.7f, "MainScene",
         GameState::MainScene, false},
        {"win scene to the store", "WinScene", [](T&) {}, [](T& t) { t.ui().LoadStoreScene(); }, 0.7f, "StoreScene",
         GameState::StoreScene, false},
        {"endless lose scene to its store", "LoseScene", [](T& t) { t.gm().isInEndless = true; },
         [](T& t) { t.ui().LoadStoreScene(); }, 0.7f, "StoreSceneENDLESS", GameState::StoreScene, true},
        {"lose scene to the menu", "LoseScene", [](T& t) { t.gm().isInEndless = true; },
         [](T& t) { t.ui().ExitToMenu(); }, 0.7f, "MenuScene", GameState::MenuScene, false},
        {"store to the menu", "StoreScene", [](T&) {}, [](T& t) { t.ui().ExitToMenu(); }, 0.7f, "MenuScene",
         GameState::MenuScene, false},
        {"leave", "MainScene", [](T&) {}, [](T& t) { t.Leave(); }, 2.0f, "LoseScene", GameState::LoseScene, false},
        {"warehouse lost", "MainScene", [](T&) {},
         [](T& t) { t.make("Warehouse")->AddComponent<WarehouseController>()->Destroyed(); }, 2.0f, "LoseScene",
         GameState::LoseScene, false},
        {"last wave of a short cycle beaten", "MainScene", [](T&) {},
         [](T& t) { t.waves().waveCnt = t.waves().maxWaveNum() + 1; }, 2.0f, "LoseScene", GameState::LoseScene,
         false},
        {"last wave of a 20-wave cycle beaten", "MainScene", [](T& t) { t.gm().gameCycleNum = 5; },
         [](T& t) { t.waves().waveCnt = 21; }, 0.7f, "WinScene", GameState::WinScene, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        c.setUp(*this);
        Arrive(c.from);
        c.act(*this);
        ExpectChangeAfter(c.fade, c.from, c.to);
        EXPECT_EQ(gm().gameState, c.state);
        EXPECT_EQ(gm().isInEndless, c.endless);
        EXPECT_EQ(gm().isInLevel, c.state == GameState::MainScene);
    }
}

// A brand-new game: cycle 1 straight into the level; its 4th wave beaten, the purse holds what
// it earned. From the store the next level is cycle 2; leaving it early keeps its glory but
// replays cycle 2.
TEST_F(SceneFlowTest, AFinishedCycleIsFollowedByTheNextALeftOneIsReplayed) {
    Arrive("ModeScene");
    ui().StartStdMode();
    seconds(0.8);
    ASSERT_EQ(scene(), "MainScene");
    EXPECT_EQ(LogCount("游戏周目数：1"), 1);
    EarnGlory(250);
    press("home");
    seconds(2.1);
    ASSERT_EQ(scene(), "LoseScene");
    EXPECT_TRUE(gm().isFinish);
    EXPECT_EQ(gm().gloryStorage, 250);
    EXPECT_EQ(gm().gloryLastCycle, 250);

    ui().LoadStoreScene();
    seconds(0.8);
    ASSERT_EQ(scene(), "StoreScene");
    EXPECT_EQ(glory(), 250);  // the purse on the counter
    ledger().SetResource(static_cast<int>(ResType::Glory), 150);  // 100 spent on upgrades
    ui().NewGame();
    EXPECT_EQ(gm().gloryBeforeLastCycle, 150);
    seconds(0.8);
    ASSERT_EQ(scene(), "MainScene");
    EXPECT_EQ(gm().gameCycleNum, 2);
    EXPECT_EQ(gm().gloryLastCycle, 0);
    EXPECT_FALSE(gm().isFinish);

    EarnGlory(40);
    Leave();
    seconds(2.1);
    ASSERT_EQ(scene(), "LoseScene");
    EXPECT_EQ(gm().gloryLastCycle, 40);
    EXPECT_EQ(gm().gloryStorage, 190);
    ui().LoadStoreScene();
    seconds(0.8);
    ui().NewGame();
    seconds(0.8);
    EXPECT_EQ(gm().gameCycleNum, 2);
    EXPECT_EQ(LogCount("游戏周目数：2"), 2);
}

// Left at wave count 12 with 1000 glory earned: a bonus of trunc(1.2 x 0.5 x 1000) = 600. A
// second press of leave during the fade changes nothing.
TEST_F(SceneFlowTest, LeavingAnEndlessLevelPaysTheSurvivalBonusOnce) {
    gm().isInEndless = true;
    gm().gloryBeforeLastCycleENDLESS = 500;
    Arrive("MainScene");
    waves().waveCnt = 12;
    EarnGlory(1000);
    Leave();
    Leave();
    EXPECT_EQ(glory(), 1600);
    EXPECT_EQ(gm().gloryLastCycleENDLESS, 1600);
    EXPECT_EQ(gm().gloryStorageENDLESS, 2100);
    ExpectChangeAfter(2.0f, "MainScene", "LoseScene");
    EXPECT_EQ(gm().gloryStorageENDLESS, 2100);
}

// 300 earned on a purse of 900: the purse becomes 1200; a second reward in the visit adds nothing.
TEST_F(SceneFlowTest, DoubledGloryPaysTheLastCycleOnceAVisit) {
    gm().gameCycleNum = 2;
    gm().gloryStorage = 900;
    gm().gloryLastCycle = 300;
    Arrive("StoreScene");
    ASSERT_EQ(glory(), 900);
    GameObject* adButton = GameObject::Find("Outer/AdButton");
    EXPECT_TRUE(adButton->activeSelf());
    gm().ApplyDoubleGlory();
    seconds(0.25);
    EXPECT_EQ(glory(), 900);
    seconds(0.1);
    EXPECT_EQ(glory(), 1200);
    EXPECT_EQ(gm().gloryStorage, 1200);
    EXPECT_TRUE(gm().isDoubled);
    EXPECT_FALSE(adButton->activeSelf());
    EXPECT_TRUE(GameObject::Find("Tips/Prize")->activeSelf());
    EXPECT_EQ(LogCount("已增加300荣誉值"), 1);

    gm().ApplyDoubleGlory();
    seconds(0.4);
    EXPECT_EQ(glory(), 1200);
    EXPECT_EQ(gm().gloryStorage, 1200);
    EXPECT_EQ(LogCount("已增加300荣誉值"), 1);
}

// A purse is one 32-bit number: a sum past the ceiling is held at it instead of wrapping into
// a negative purse.
TEST_F(SceneFlowTest, APurseThatWouldPassTheCeilingIsHeldAtIt) {
    struct Case {
        const char* name;
        const char* scene;
        bool endless;
        std::function<void(SceneFlowTest&)> act;
        int GameManager::*purse;
    };
    using T = SceneFlowTest;
    const Case cases[] = {
        {"finished standard cycle", "MainScene", false, [](T& t) { t.gm().Finish(); }, &GameManager::gloryStorage},
        {"won standard cycle", "MainScene", false, [](T& t) { t.gm().Win(); }, &GameManager::gloryStorage},
        {"left endless level", "MainScene", true, [](T& t) { t.Leave(); }, &GameManager::gloryStorageENDLESS},
        {"doubled standard glory", "StoreScene", false, [](T& t) { t.gm().ApplyDoubleGlory(); },
         &GameManager::gloryStorage},
        {"doubled endless glory", "StoreSceneENDLESS", true, [](T& t) { t.gm().ApplyDoubleGlory(); },
         &GameManager::gloryStorageENDLESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        gm().isInEndless = c.endless;
        gm().gloryBeforeLastCycle = gm().gloryBeforeLastCycleENDLESS = 2000000000;
        gm().gloryStorage = gm().gloryStorageENDLESS = 2000000000;
        gm().gloryLastCycle = gm().gloryLastCycleENDLESS = 200000000;
        Arrive(c.scene);
        if (std::string(c.scene) == "MainScene") EarnGlory(200000000);
        c.act(*this);
        seconds(0.5);
        EXPECT_EQ(gm().*c.purse, 2100000000);
    }
}

// A won game's standard mode shows the win scene again: the purse and the last cycle's glory stay
// as the win left them, whatever the mode selection's own counter holds.
TEST_F(SceneFlowTest, AWonGameShownAgainKeepsItsPurse) {
    gm().isWin = true;
    gm().gloryStorage = 5000;
    gm().gloryLastCycle = 900;
    gm().gloryBeforeLastCycle = 4100;
    Arrive("ModeScene");
    ui().StartStdMode();
    ExpectChangeAfter(0.7f, "ModeScene", "WinScene");
    EXPECT_EQ(gm().gloryStorage, 5000);
    EXPECT_EQ(gm().gloryLastCycle, 900);
}

// A level ends once: whatever else would end it during the lose scene's fade (the warehouse
// falling, the last wave's end) settles nothing more and loads nothing more.
TEST_F(SceneFlowTest, ALevelEndsOnceWhateverElseWouldEndItDuringTheFade) {
    struct Case {
        const char* name;
        bool endless;
        std::function<void(SceneFlowTest&)> first, then;
    };
    using T = SceneFlowTest;
    auto leave = [](T& t) { t.Leave(); };
    auto warehouseFalls = [](T& t) { t.make("Warehouse")->AddComponent<WarehouseController>()->Destroyed(); };
    auto lastWaveBeaten = [](T& t) { t.gm().Finish(); };
    const Case cases[] = {
        {"endless: left, then the warehouse falls", true, leave, warehouseFalls},
        {"endless: the warehouse falls, then left", true, warehouseFalls, leave},
        {"standard: left, then the last wave beaten", false, leave, lastWaveBeaten},
        {"standard: the warehouse falls, then the last wave beaten", false, warehouseFalls, lastWaveBeaten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        gm().isInEndless = c.endless;
        gm().gloryBeforeLastCycle = gm().gloryBeforeLastCycleENDLESS = 500;
        Arrive("MainScene");
        waves().waveCnt = 12;
        EarnGlory(1000);
        c.first(*this);
        const int purse = c.endless ? gm().gloryStorageENDLESS : gm().gloryStorage;
        EXPECT_EQ(purse, c.endless ? 2100 : 1500);
        seconds(1.0);
        c.then(*this);
        ExpectChangeAfter(1.0f, "MainScene", "LoseScene");
        const Ref<GameObject> loseScene = GameObject::Find("GameManager");
        seconds(2.5);
        EXPECT_TRUE(loseScene) << "the lose scene was loaded again";
        EXPECT_EQ(c.endless ? gm().gloryStorageENDLESS : gm().gloryStorage, purse);
        EXPECT_FALSE(gm().isFinish) << "a level left or lost is not a finished cycle";
    }
}

// Home twice, half a second apart: one lose routine, so the lose scene loads once.
TEST_F(SceneFlowTest, FinishTwiceStartsOneLoseRoutine) {
    Arrive("MainScene");
    press("home");
    seconds(0.5);
    press("home");
    seconds(1.6);
    ASSERT_EQ(scene(), "LoseScene");
    const Ref<GameObject> loseScene = GameObject::Find("GameManager");
    seconds(1.0);
    EXPECT_TRUE(loseScene) << "the lose scene was loaded again";
    EXPECT_EQ(LogCount("Finish"), 1);
}

// The watcher keeps watching: the second continue into a saved level in one run is restored too.
TEST_F(SceneFlowTest, EveryContinueIntoASavedLevelIsRestored) {
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        SaveOnDisk(true);
        ui().PlayGame();
        seconds(0.75);
        ASSERT_EQ(scene(), "MainScene");
        EXPECT_TRUE(gm().isNeedToReloadIns);
        seconds(0.15);
        EXPECT_FALSE(gm().isNeedToReloadIns);
        EXPECT_EQ(LogCount("isNeedToReload 修改为 False"), visit);
        ui().ExitToMenu();
        seconds(0.8);
        ASSERT_EQ(scene(), "MenuScene");
    }
}

// A game opened on any scene goes to the title menu; a run that names its first scene starts
// there, entered as the flow enters it.
TEST(FirstSceneTest, TheGameStartsAtTheMenuUnlessTheRunNamesItsScene) {
    struct Case {
        const char* first;
        bool redirect;
        const char* shown;
        GameState state;
        bool endless;
    };
    const Case cases[] = {
        {"MainScene", true, "MenuScene", GameState::MenuScene, false},
        {"MenuScene", true, "MenuScene", GameState::MenuScene, false},
        {"MainScene", false, "MainScene", GameState::MainScene, false},
        {"StoreSceneENDLESS", false, "StoreSceneENDLESS", GameState::StoreScene, true},
        {"LoseScene", false, "LoseScene", GameState::LoseScene, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.redirect ? ", redirected" : ""));
        StartScene::isRedirectToMenu = c.redirect;
        FlowFixture run(c.first);
        StartScene::isRedirectToMenu = false;
        run.frames(1);
        EXPECT_EQ(run.scene(), c.shown);
        EXPECT_EQ(run.gm().gameState, c.state);
        EXPECT_EQ(run.gm().isInEndless, c.endless);
        EXPECT_EQ(run.gm().isInLevel, c.state == GameState::MainScene);
        if (run.scene() == "MenuScene")
            EXPECT_EQ(GameObject::Find("Version")->GetComponent<Text>()->text, Application::version());
    }
}

// The application's named first scene starts from the player's save: the level's autosave writes
// the player's cycle, purse and upgrades back, never a new game's zeros over them; with no save
// the endless store sells at its starting prices, not for nothing.
TEST(FirstSceneTest, ASceneNamedByTheApplicationStartsFromThePlayersSave) {
    StartScene::isReadingSave = true;
    FlowFixture level("MainScene", {}, [] {
        KeyValueStore& store = Storage::Get();
        store.SetString("gameVersion", Application::version());
        store.SetString("haveEndless", "1");
        store.SetInt("gameCycleNum", 3);
        store.SetInt("gloryStorage", 777);
        store.SetInt("globalUpgrade4", 1);
        store.SetInt("upgradePriceENDLESS2", 1234);
    });
    StartScene::isReadingSave = false;
    EXPECT_EQ(level.gm().gameCycleNum, 3);
    EXPECT_EQ(level.gm().gameState, GameState::MainScene);
    EXPECT_FALSE(level.gm().isInEndless);
    level.seconds(5.5);  // past the level's first autosave
    const KeyValueStore& saved = Storage::Get();
    EXPECT_EQ(saved.GetInt("isInLevel"), 1);
    EXPECT_EQ(saved.GetInt("gameCycleNum"), 3);
    EXPECT_EQ(saved.GetInt("gloryStorage"), 777);
    EXPECT_EQ(saved.GetInt("globalUpgrade4"), 1);
    EXPECT_EQ(saved.GetInt("upgradePriceENDLESS2"), 1234);
}

TEST(FirstSceneTest, AnEndlessStoreNamedWithoutASaveSellsAtItsStartingPrices) {
    StartScene::isReadingSave = true;
    FlowFixture store("StoreSceneENDLESS", {});
    StartScene::isReadingSave = false;
    store.frames(1);
    EXPECT_TRUE(store.gm().isInEndless);
    store.ui().ShowGlobalStore();
    store.frames(1);
    const GameObject* menu = GameObject::Find("GlobalUpgradeMenu");
    ASSERT_TRUE(menu);
    const auto& prices = menu->GetComponent<GlobalUpgradeManager>()->upgradePriceENDLESS;
    for (std::size_t id = 1; id < prices.size(); ++id) EXPECT_GT(prices[id], 0) << id;
    EXPECT_EQ(store.engine.FindByPath("UI/GlobalStore/Items/Upgrade2/Price/Label")->GetComponent<Text>()->text, "1000");
}

}  // namespace
}  // namespace qv::test
