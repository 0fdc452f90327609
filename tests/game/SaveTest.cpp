// Saving and continuing on the game's own scenes: the keys a save writes and their order; the
// game-wide layer through a store-scene save and a continue in the next run of the game; a new
// game from an empty store; a level saved and rebuilt by the continue in the next run, silently;
// a save taken as a wave started; the layer of a save from before the endless mode; a store
// holding values no save of this game writes; an autosave during the continue's fade.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/SfxManager.h"
#include "combat/TowerController.h"
#include "combat/WaveManager.h"
#include "core/SaveManager.h"
#include "game/FlowFixture.h"
#include "host/ui/Text.h"
#include "ui/BarrierUpgradeMenuManager.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/HeroUpgradeMenuManager.h"
#include "ui/TowerUpgradeMenuManager.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"
#include "world/BlacksmithController.h"
#include "world/ChunkController.h"
#include "world/HeroHouseController.h"
#include "world/WorkerHouseController.h"
#include "world/WorkerUpgradeHouseController.h"

namespace qv::test {
namespace {

constexpr int kMoney = 1;

// The manager's in-level snapshot, copied.
struct Snapshot {
    GameManager::Grid<bool> isChunkAct;
    std::array<std::array<int, 5>, 10> workerMenuEffect;
    std::array<int, 5> workerUpgradeMenuEffect;
    std::array<std::array<int, 10>, 5> towerEffect;
    std::array<int, 5> heroEffect;
    std::array<int, 5> blacksmithEffect;
    std::array<int, 5> barrierEffect;
};

Snapshot SnapshotOf(const GameManager& gm) {
    return {gm.isChunkAct,  gm.workerMenuEffect, gm.workerUpgradeMenuEffect, gm.towerEffect,
            gm.heroEffect, gm.blacksmithEffect, gm.barrierEffect};
}

TEST(SaveKeysTest, ASaveWritesItsKeysInTableOrder) {
    GameFixture f;
    SaveManager& save = *f.gm().gameObject().AddComponent<SaveManager>();
    struct Case {
        bool inLevel;
        std::size_t count;
        std::vector<std::pair<std::size_t, std::string>> keys;  // position, name
    };
    const Case cases[] = {
        {false, 89, {{0, "gameVersion"}, {1, "haveEndless"}, {2, "gameCycleNum"}, {3, "gloryStorage"},
                     {5, "gloryBeforeLastCycle"}, {8, "gloryBeforeLastCycleENDLESS"}, {9, "mapID"}, {10, "isWin"},
                     {14, "isInEndless"}, {15, "globalUpgrade1"}, {43, "globalUpgrade29"},
                     {44, "globalUpgradeENDLESS1"}, {72, "globalUpgradeENDLESS29"}, {73, "upgradePriceENDLESS1"},
                     {87, "upgradePriceENDLESS15"}, {88, "isInLevel"}}},
        {true, 186, {{88, "isInLevel"}, {89, "waveCnt"}, {90, "waveTimeDown"}, {91, "isMonsterAct"},
                     {92, "isChunkAct -2 -2"}, {93, "isChunkAct -2 -1"}, {101, "isChunkAct -1 2"},
                     {116, "isChunkAct 2 2"}, {117, "workerMenuEffect 2 0"}, {128, "workerMenuEffect 4 3"},
                     {129, "workerUpgradeMenuEffect 0"}, {133, "towerEffect 1 0"}, {168, "towerEffect 4 8"},
                     {169, "heroEffect 0"}, {173, "blacksmithEffect 0"}, {177, "barrierEffect 0"},
                     {180, "resStorage 0"}, {185, "resStorage 5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inLevel ? "in a level" : "outside a level");
        f.gm().isInLevel = c.inLevel;
        const std::vector<SaveManager::SaveEntry> entries = save.SaveEntries(f.gm());
        ASSERT_EQ(entries.size(), c.count);
        for (const auto& [at, key] : c.keys) EXPECT_EQ(entries[at].key, key) << "at " << at;
        std::set<std::string> names;
        for (const SaveManager::SaveEntry& e : entries) {
            EXPECT_TRUE(names.insert(e.key).second) << e.key << " twice";
            EXPECT_EQ(e.isText, e.key == "gameVersion" || e.key == "haveEndless") << e.key;
        }
        EXPECT_EQ(entries[1].text, "1");
    }
}

TEST(SaveKeysTest, EveryStandardUpgradeCountsAsOwnedInTheEndlessMode) {
    GameFixture f;
    SaveManager& save = *f.gm().gameObject().AddComponent<SaveManager>();
    save.globalUpgrade[4] = true;
    for (const bool endless : {false, true}) {
        f.gm().isInEndless = endless;
        EXPECT_EQ(save.GetGlobalUpgrade(5), endless);
        EXPECT_TRUE(save.GetGlobalUpgrade(4));
    }
}

// The game's own scenes with a data folder of the test's own.
class SaveTest : public ::testing::Test, public FlowFixture {
protected:
    SaveTest() : FlowFixture("MenuScene", {}) {}

    KeyValueStore& store() { return Storage::Get(); }
    SaveManager& save() { return *gm().saveManager(); }
    WaveManager& waves() { return *gm().waveManager(); }

    // The next run of the game on the same data folder: a new manager, the store opened again
    // from its file, the title menu.
    void NextRun() {
        if (GameObject* manager = GameObject::Find("GameManagerGO")) engine.DestroyImmediate(manager);
        GameManager::isAppQuiting = false;
        GameManager::m_Instance = nullptr;
        Storage::Close();
        log.clear();
        Arrive("MenuScene");
    }
    // A save of a level in progress as keys in the store, on top of the game-wide keys.
    void SaveLevelInStore(const std::vector<std::pair<std::string, int>>& keys) {
        store().SetString("gameVersion", "1.0");
        store().SetString("haveEndless", "1");
        store().SetInt("gameCycleNum", 1);
        store().SetInt("isInLevel", 1);
        for (const auto& [key, value] : keys) store().SetInt(key, value);
        store().Flush();
    }
    // The continue button into a saved level: the level comes up and is restored 0.1 s later.
    // What sounded before the restore is forgotten.
    void ContinueIntoLevel() {
        ui().PlayGame();
        seconds(0.75);
        ASSERT_EQ(scene(), "MainScene");
        ASSERT_NE(gm().sfxManager(), nullptr) << "the scenes carry the audio object";
        played().clear();
        gm().sfxPlayer()->played.clear();
        ASSERT_TRUE(gm().isNeedToReloadIns);
        seconds(0.15);
        ASSERT_FALSE(gm().isNeedToReloadIns) << "not restored";
    }
    int Res(int kind) { return ledger().GetResource(kind); }
    static ChunkController& Chunk(int x, int z) {
        return *GameObject::Find("Island/Chunk_" + std::to_string(x) + "_" + std::to_string(z))->GetComponent<ChunkController>();
    }
    template <class T>
    T& On(const Ref<GameObject>& go) {
        return *go->GetComponent<T>();
    }
};

// The purses, flags and upgrades saved in the store scene come back in the next run; the
// continue goes on to the mode selection although an older level's keys are still in the store,
// and the glory counter shows the standard purse.
TEST_F(SaveTest, AStoreSceneSaveComesBackOutsideALevel) {
    SaveLevelInStore({{"resStorage 1", 777}, {"isChunkAct 1 0", 1}});
    struct Field {
        const char* name;
        int GameManager::*field;
        int value;
    };
    const Field fields[] = {
        {"gameCycleNum", &GameManager::gameCycleNum, 3},
        {"gloryStorage", &GameManager::gloryStorage, 2100000000},
        {"gloryLastCycle", &GameManager::gloryLastCycle, -7},
        {"gloryBeforeLastCycle", &GameManager::gloryBeforeLastCycle, 12},
        {"gloryStorageENDLESS", &GameManager::gloryStorageENDLESS, 900},
        {"gloryLastCycleENDLESS", &GameManager::gloryLastCycleENDLESS, -1},
        {"gloryBeforeLastCycleENDLESS", &GameManager::gloryBeforeLastCycleENDLESS, 5},
        {"mapID", &GameManager::mapID, 1},
    };
    for (const Field& f : fields) gm().*f.field = f.value;
    gm().isWin = gm().isDoubled = gm().isDoubledENDLESS = gm().isFinish = true;
    save().globalUpgrade[17] = save().globalUpgrade[29] = true;
    save().globalUpgradeENDLESS[7] = 350;
    save().globalUpgradeENDLESS[20] = -4;  // past the upgrades in play: kept as it is
    save().upgradePriceENDLESS[15] = 123456;
    Arrive("StoreScene");  // saves as it opens
    EXPECT_EQ(LogCount("游戏已保存，版本号为:" + Application::version() + " 状态:局外"), 1);
    EXPECT_EQ(store().GetString("gameVersion"), Application::version());
    EXPECT_EQ(store().GetInt("isInLevel"), 0);
    EXPECT_EQ(store().GetInt("resStorage 1"), 777);  // an older level's key, left as it was

    NextRun();
    ui().PlayGame();
    EXPECT_EQ(glory(), 2100000000);
    seconds(0.75);
    EXPECT_EQ(scene(), "ModeScene");
    EXPECT_FALSE(gm().isInLevel);
    EXPECT_FALSE(gm().isNeedToReloadIns);
    for (const Field& f : fields) EXPECT_EQ(gm().*f.field, f.value) << f.name;
    EXPECT_TRUE(gm().isWin && gm().isDoubled && gm().isDoubledENDLESS && gm().isFinish);
    EXPECT_FALSE(gm().isInEndless);
    for (int id = 1; id <= 29; ++id) EXPECT_EQ(save().globalUpgrade[id], id == 17 || id == 29) << id;
    EXPECT_EQ(save().globalUpgradeENDLESS[7], 350);
    EXPECT_EQ(save().globalUpgradeENDLESS[20], -4);
    EXPECT_EQ(save().upgradePriceENDLESS[15], 123456);
    EXPECT_EQ(LogCount("不在主场景中，放弃加载局内数据"), 1);
}

// No save: a new game, reset as a new game is, the old purse included.
TEST_F(SaveTest, ContinueWithAnEmptyStoreIsANewGame) {
    gm().gameCycleNum = 4;
    gm().gloryStorage = gm().gloryBeforeLastCycle = gm().gloryBeforeLastCycleENDLESS = 300;
    gm().isWin = gm().isInEndless = true;
    save().globalUpgrade[4] = true;
    save().globalUpgradeENDLESS[7] = 900;
    ui().PlayGame();
    seconds(0.75);
    EXPECT_EQ(scene(), "ModeScene");
    EXPECT_EQ(gm().gameCycleNum, 1);
    EXPECT_EQ(gm().gloryStorage, 0);
    EXPECT_EQ(gm().gloryBeforeLastCycle, 0);
    EXPECT_EQ(gm().gloryBeforeLastCycleENDLESS, 0);
    EXPECT_FALSE(gm().isWin || gm().isInEndless);
    EXPECT_FALSE(save().globalUpgrade[4]);
    EXPECT_EQ(save().globalUpgradeENDLESS[7], 100);
    EXPECT_EQ(save().upgradePriceENDLESS[4], 20000);
}

// A level of the second cycle with land, every facility, upgrades and counters, saved; the
// next run's continue rebuilds it as it was, without a sound, the countdown where it stood
// rather than the cycle's first countdown.
TEST_F(SaveTest, ALevelSavedAndContinuedIsRebuiltAsItWas) {
    gm().gameCycleNum = 2;
    Arrive("MainScene");
    for (auto [x, z] : {std::pair{1, 0}, {2, 0}, {-1, 1}, {1, -1}, {2, -1}, {-1, -2}, {0, 1}})
        Chunk(x, z).BuyChunk(true);
    frames(2);
    UiManager& level = ui();
    auto& woodMenu = On<WorkerMenuManager>(level.workerMenuGo[2]);
    auto& upgradeMenu = On<WorkerUpgradeMenuManager>(level.workerUpgradeMenuGo);
    auto& towerMenu = On<TowerUpgradeMenuManager>(level.towerUpgradeMenuGo[1]);
    auto& heroMenu = On<HeroUpgradeMenuManager>(level.heroUpgradeMenuGo);
    auto& smithMenu = On<BlacksmithMenuController>(level.blacksmithMenuGo);
    auto& barrierMenu = On<BarrierUpgradeMenuManager>(level.barrierMenuGo);
    On<WorkerHouseController>(woodMenu.houseGo).Build();
    On<WorkerUpgradeHouseController>(upgradeMenu.houseGo).Build();
    On<TowerController>(towerMenu.towerGo).BuildTower();
    On<HeroHouseController>(heroMenu.houseGo).Build();
    On<BlacksmithController>(smithMenu.houseGo).Build();
    for (int id : {1, 1, 2}) woodMenu.BuyUpgrade(id, true);
    upgradeMenu.BuyUpgrade(3, true);
    for (int id : {2, 2, 2, 8}) towerMenu.BuyUpgrade(id, true);
    heroMenu.BuyUpgrade(1, true);
    smithMenu.BuyUpgrade(1, true);
    for (int id : {2, 2}) barrierMenu.BuyUpgrade(id, true, false);
    const std::vector<int> counters{0, 777, 12, -3, 2100000000, 55};
    for (int kind = 1; kind <= 5; ++kind) ledger().SetResource(kind, counters[kind]);
    waves().waveCnt = 3;
    waves().waveTimeDown = 57.6f;
    gm().SaveNow();
    EXPECT_EQ(LogCount("游戏已保存，版本号为:" + Application::version() + " 状态:局内"), 1);
    EXPECT_TRUE(GameObject::Find("Hud/Tips/Tip7")->activeSelf());  // the save tip
    EXPECT_EQ(store().GetInt("waveTimeDown"), 57);
    const Snapshot saved = SnapshotOf(gm());  // as the save took it

    NextRun();
    ContinueIntoLevel();
    EXPECT_EQ(LogCount("在主场景中，加载局内数据"), 1);
    EXPECT_EQ(gm().gameCycleNum, 2);
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(Res(kind), counters[kind]) << "counter " << kind;
    gm().GetInLevelData();  // the rebuilt level's own snapshot
    const Snapshot rebuilt = SnapshotOf(gm());
    EXPECT_EQ(rebuilt.isChunkAct, saved.isChunkAct);
    EXPECT_EQ(rebuilt.workerMenuEffect, saved.workerMenuEffect);
    EXPECT_EQ(rebuilt.workerUpgradeMenuEffect, saved.workerUpgradeMenuEffect);
    EXPECT_EQ(rebuilt.towerEffect, saved.towerEffect);
    EXPECT_EQ(rebuilt.heroEffect, saved.heroEffect);
    EXPECT_EQ(rebuilt.blacksmithEffect, saved.blacksmithEffect);
    EXPECT_EQ(rebuilt.barrierEffect, saved.barrierEffect);
    EXPECT_EQ(saved.workerMenuEffect[2][1], 2);
    EXPECT_EQ(saved.towerEffect[1][0], 1);
    EXPECT_EQ(gm().robots.size(), 2u);
    EXPECT_TRUE(Chunk(0, 1).IsActive());
    EXPECT_FALSE(Chunk(0, -1).IsActive());
    EXPECT_FALSE(ui().exploreMenuGo->activeSelf());
    EXPECT_TRUE(played().empty()) << played().front();
    EXPECT_TRUE(gm().sfxPlayer()->played.empty());
    EXPECT_EQ(waves().waveCnt, 3);
    EXPECT_FALSE(waves().isFirstWave);
    EXPECT_EQ(GameObject::Find("WaveInfo/Window/Name")->GetComponent<Text>()->text, "第3/8波");
    EXPECT_GT(waves().waveTimeDown, 56.5f);
    EXPECT_LE(waves().waveTimeDown, 57.0f);
    EXPECT_TRUE(waves().isWaveWindowShow);
    frames(1);
    EXPECT_EQ(GameObject::Find("WaveInfo/Window/Time")->GetComponent<Text>()->text, "00:56");
    // The replay muted nothing for good: the effects come back once the level's fade-in ends.
    seconds(1.0);
    EXPECT_EQ(gm().sfxManager()->defaultVolume, gm().sfxManager()->oriDefaultVolume);
}

// A save as a wave starts holds a countdown of 0: the level comes back with four free rebuilds
// of ruined barriers, and the wave starts at once, although the generator of the bought corner
// comes into play only after the restore. A countdown under way grants none and runs on; a save
// from before the first generator came into play holds no countdown (-1) and grants none: the
// generator then starts the schedule as in a fresh level.
TEST_F(SaveTest, ASaveTakenAsAWaveStartedGrantsFreeBarrierRebuilds) {
    struct Case {
        int isMonsterAct;
        int countdown;
        int rebuilds;
        bool waveStarted;
        float countdownAfter;  // while no wave started
    };
    const Case cases[] = {{1, 0, 4, true, 0.0f}, {1, 57, 0, false, 57.0f}, {0, -1, 0, false, 121.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        ResetRun();
        Arrive("MenuScene");  // the last case's level gone before its store is written
        store().DeleteAll();
        SaveLevelInStore({{"isMonsterAct", c.isMonsterAct}, {"waveCnt", 2}, {"waveTimeDown", c.countdown}, {"isChunkAct 2 2", 1}});
        NextRun();
        ContinueIntoLevel();
        frames(2);
        EXPECT_EQ(On<BarrierUpgradeMenuManager>(ui().barrierMenuGo).rebuildNum, c.rebuilds);
        EXPECT_EQ(gm().isEnemyWaveIn, c.waveStarted);
        EXPECT_EQ(waves().waveCnt, c.waveStarted ? 3 : 2);
        if (!c.waveStarted) {
            EXPECT_GT(waves().waveTimeDown, c.countdownAfter - 0.5f);
            EXPECT_LT(waves().waveTimeDown, c.countdownAfter);
        }
    }
}

// A save from before the endless mode has no endless layer: it starts from the defaults.
TEST_F(SaveTest, ASaveWithoutTheEndlessLayerGetsItsDefaults) {
    store().SetString("gameVersion", "0.9");
    store().SetInt("globalUpgradeENDLESS7", 500);
    store().SetInt("upgradePriceENDLESS7", 1);
    store().SetInt("gloryStorageENDLESS", 300);
    store().SetInt("isInEndless", 1);
    gm().gloryStorageENDLESS = 40;
    gm().LoadSave();
    const std::vector<int> levels{0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0};
    const std::vector<int> prices{1000, 1000, 8000, 20000, 8000, 20000, 20000, 20000, 20000, 20000, 8000, 20000, 20000, 8000, 20000};
    for (int id = 1; id <= 15; ++id) {
        EXPECT_EQ(save().globalUpgradeENDLESS[id], levels[id - 1]) << id;
        EXPECT_EQ(save().upgradePriceENDLESS[id], prices[id - 1]) << id;
    }
    EXPECT_EQ(gm().gloryStorageENDLESS, 0);
    EXPECT_FALSE(gm().isInEndless);
}

// Values no save of this game writes: each one that bounds something is taken at the nearer end
// of its range with a line naming its key, a level out of a menu's reach is given up after a
// bounded number of purchases, counters are taken as they are; the level comes up.
TEST_F(SaveTest, AForeignStoreLoadsAndItsLevelComesUp) {
    SaveLevelInStore({{"isInLevel", 7},
                      {"isMonsterAct", 1},
                      {"waveCnt", -5},
                      {"waveTimeDown", 30},
                      {"isChunkAct 1 0", 7},
                      {"workerMenuEffect 2 1", -3},
                      {"towerEffect 1 0", 1},
                      {"towerEffect 1 2", 2000000000},
                      {"globalUpgradeENDLESS13", 999},
                      {"resStorage 1", -50}});
    NextRun();
    ContinueIntoLevel();
    for (const char* line : {"存档中 isInLevel 的值 7 超出范围，按 1 读取", "存档中 waveCnt 的值 -5 超出范围，按 1 读取", "存档中 isChunkAct 1 0 的值 7 超出范围，按 1 读取",
                             "存档中 workerMenuEffect 2 1 的值 -3 超出范围，按 0 读取",
                             "存档中 towerEffect 1 2 的值 2000000000 超出范围，按 10000000 读取",
                             "存档中 globalUpgradeENDLESS13 的值 999 超出范围，按 5 读取"})
        EXPECT_GE(LogCount(line), 1) << line;
    EXPECT_EQ(waves().waveCnt, 1);
    EXPECT_TRUE(Chunk(1, 0).IsActive());
    auto& towerMenu = On<TowerUpgradeMenuManager>(ui().towerUpgradeMenuGo[1]);
    EXPECT_TRUE(On<TowerController>(towerMenu.towerGo).isActivated);
    // Bought until its price reached the ceiling no counter passes, and no further.
    EXPECT_EQ(towerMenu.upgradePrice[2], UpgradeMenu::kPriceCeiling);
    EXPECT_GT(towerMenu.upgradeEffect[2], 5);
    EXPECT_EQ(LogCount("恢复关卡: TowerMenu_1 的升级 2 价格已到上限，停在 " + std::to_string(towerMenu.upgradeEffect[2]) +
                       "（存档为 10000000）"), 1);
    EXPECT_EQ(Res(kMoney), -50);
    EXPECT_EQ(save().globalUpgradeENDLESS[13], 5);
    frames(2);
    EXPECT_EQ(scene(), "MainScene");
}

// The continue sets the level in progress before its fade: an autosave then must not write the
// title's empty level over the saved one. The autosaves come back once the level is restored.
TEST_F(SaveTest, AnAutosaveDuringTheContinueLeavesTheSavedLevel) {
    SaveLevelInStore({{"resStorage 1", 777}, {"isChunkAct 1 0", 1}});
    NextRun();
    seconds(4.6);  // the first autosave comes 5 s after the manager woke: during the fade
    ContinueIntoLevel();
    EXPECT_EQ(LogCount("[自动保存]"), 0);
    EXPECT_EQ(Res(kMoney), 777);
    EXPECT_TRUE(Chunk(1, 0).IsActive());
    seconds(4.8);
    EXPECT_EQ(LogCount("[自动保存]"), 1);
    EXPECT_EQ(store().GetInt("resStorage 1"), 777);
}

}  // namespace
}  // namespace qv::test
