// The game killed without a clean exit, as a crash or a power cut would end it, then started
// again: continuing finds the level as it was at its last save, and a kill in the middle of
// saving never leaves a save that is part old and part new; no run logs an error.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/EndOfRun.h"
#include "game/GameProcess.h"
#include "host/storage/KeyValueStore.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

// From an empty save through the title's continue (a new game), the mode selection and into the
// first standard level.
const std::vector<std::string> kIntoFirstLevel = {
    "frames 2", "click UI/ContinueButton", "seconds 2", "click UI/StandardButton", "seconds 3", "scene"};

// Stops game time and then runs on until killed.
const std::vector<std::string> kHoldUntilKilled = {"call GameManager UiManager.ChangePauseState", "frames 5000000"};

// What must come back on continuing.
const std::vector<std::string> kLevelState = {
    "get GameManager ResourceManager.resources",
    "get Island/Chunk_-1_1 ChunkController.state",
    "get Island/Chunk_2_2 ChunkController.state",
    "get Island/Chunk_-1_1/RealPart/WoodWorkerHouse WorkerHouseController.isActivated",
    "get UpgradeMenus/WoodWorkerMenu WorkerMenuManager.upgradeEffect",
    "count RobotController",
    "get Island/Chunk_2_0/RealPart/TowerSite_1 TowerController.isActivated",
    "get UpgradeMenus/TowerMenu_1 TowerUpgradeMenuManager.upgradeEffect",
    "get Island/Chunk_2_0/RealPart/TowerSite_1 TowerController.arrowAtk",
    "get WaveInfo WaveManager.waveCnt",
};
constexpr const char* kCountdown = "get WaveInfo WaveManager.waveTimeDown";

// The hero steps onto a plot (from beside it, onto it, off again) and so builds it or opens its menu.
void StepOnto(std::vector<std::string>& s, float x, float z, float side) {
    for (float off : {side, side * 0.6f, side}) {
        s.push_back("set MainPlayer Transform.position (" + std::to_string(x + off) + ", 0, " + std::to_string(z) + ")");
        s.push_back("frames 2");
    }
}

// Land, the wood worker house with two robots, a tower with two upgrades, and the second wave
// under way; then a save (the X key's) and the state it holds.
std::vector<std::string> PlayIntoAWave() {
    std::vector<std::string> s = kIntoFirstLevel;
    for (int kind = 1; kind <= 4; ++kind)
        s.push_back("set GameManager ResourceManager.resources[" + std::to_string(kind) + "] 100000");
    for (const char* chunk : {"1_0", "2_0", "-1_1", "-1_0", "0_1", "2_1", "2_2"})
        s.push_back(std::string("call Island/Chunk_") + chunk + " ChunkController.BuyChunk true");
    s.push_back("frames 2");
    StepOnto(s, -5, 5, 2.0f);  // builds the house
    StepOnto(s, -5, 5, 2.0f);  // opens its menu
    const std::string worker = "UpgradeMenus/WoodWorkerMenu/Panel/Card/";
    s.insert(s.end(), {"click " + worker + "Slot1/Buy", "click " + worker + "Slot1/Buy", "click " + worker + "CloseButton"});
    StepOnto(s, 10, 0, 2.0f);
    StepOnto(s, 10, 0, 2.0f);
    const std::string tower = "UpgradeMenus/TowerMenu_1/Panel/Card/";
    s.insert(s.end(), {"click " + tower + "Slot1/Buy", "click " + tower + "Slot2/Buy", "click " + tower + "CloseButton"});
    s.insert(s.end(), {"set MainPlayer Transform.position (0, 0, -2)", "seconds 2", "set WaveInfo WaveManager.waveTimeDown 1",
                       "seconds 3", "get GameManagerGO GameManager.isEnemyWaveIn", "call GameManagerGO SaveManager.Save"});
    s.insert(s.end(), kLevelState.begin(), kLevelState.end());
    s.push_back(kCountdown);
    return s;
}

std::vector<std::string> ContinueAndLook() {
    std::vector<std::string> s = {"frames 2", "click UI/ContinueButton", "seconds 2", "scene"};
    s.insert(s.end(), kLevelState.begin(), kLevelState.end());
    s.insert(s.end(), {kCountdown, "quit 0"});
    return s;
}

float Number(const std::string& answer) { return std::stof(answer.substr(3)); }  // after "ok "

// The whole numbers of an answer "ok [a, b, ...]".
std::vector<int> Numbers(const std::string& answer) {
    std::vector<int> numbers;
    std::istringstream in(answer.substr(std::min<std::size_t>(answer.size(), 4)));
    for (int n = 0; in >> n;) {
        numbers.push_back(n);
        in.ignore(1);  // the comma
    }
    return numbers;
}

class ContinueAfterKillTest : public ::testing::Test {
protected:
    TempDir dir;
    const fs::path data = dir.path() / "data";

    std::vector<std::string> Run(const std::vector<std::string>& script, const std::string& name) {
        WriteScript(dir.path() / name, script);
        GameProcess game(dir.path() / name, data);
        std::vector<std::string> answers = game.Answers(script.size());
        EXPECT_EQ(game.Wait(), 0);
        return answers;
    }
};

TEST_F(ContinueAfterKillTest, ALevelKilledMidWaveContinuesAsItWasAtItsLastSave) {
    std::vector<std::string> play = PlayIntoAWave();
    const std::size_t shown = play.size();
    play.insert(play.end(), kHoldUntilKilled.begin(), kHoldUntilKilled.end());
    WriteScript(dir.path() / "play.qvs", play);
    std::vector<std::string> before;
    {
        GameProcess game(dir.path() / "play.qvs", data);
        before = game.Answers(shown);
        game.Kill();
    }
    ASSERT_EQ(before.size(), shown);
    EXPECT_EQ(before[5], "ok MainScene");
    const std::size_t state = shown - kLevelState.size() - 1;
    EXPECT_EQ(before[state - 2], "ok true") << "a wave is under way";
    EXPECT_EQ(before[state - 1], "ok");
    const std::vector<std::string> saved(before.begin() + static_cast<long>(state), before.end() - 1);
    EXPECT_EQ(saved[3], "ok true") << "the house was built";
    EXPECT_EQ(saved[5], "ok 2") << "two robots";
    EXPECT_EQ(saved[6], "ok true") << "the tower was built";
    EXPECT_EQ(saved[9], "ok 2") << "the second wave";
    // The save the kill left holds what the console read after the explicit save (the pause kept
    // the autosave away).
    SavedValues inLevel = {{"gameCycleNum", 1}, {"waveCnt", 2}, {"isMonsterAct", 1}, {"isChunkAct 2 2", 1},
                           {"workerMenuEffect 2 0", 1}, {"towerEffect 1 0", 1}};
    const std::vector<int> counters = Numbers(saved[0]), worker = Numbers(saved[4]), tower = Numbers(saved[7]);
    ASSERT_TRUE(counters.size() == 10 && worker.size() >= 4 && tower.size() >= 9);
    for (int j = 1; j <= 5; ++j) inLevel.push_back({"resStorage " + std::to_string(j), counters[j]});
    for (int j = 1; j <= 3; ++j) inLevel.push_back({"workerMenuEffect 2 " + std::to_string(j), worker[j]});
    for (int j = 1; j <= 8; ++j) inLevel.push_back({"towerEffect 1 " + std::to_string(j), tower[j]});
    ExpectEndOfRun(data, inLevel, true);

    const std::vector<std::string> script = ContinueAndLook();
    const std::vector<std::string> after = Run(script, "continue.qvs");
    ASSERT_EQ(after.size(), script.size());
    EXPECT_EQ(after[3], "ok MainScene");
    const std::vector<std::string> restored(after.begin() + 4, after.begin() + 4 + static_cast<long>(kLevelState.size()));
    for (std::size_t i = 0; i < kLevelState.size(); ++i) EXPECT_EQ(restored[i], saved[i]) << kLevelState[i];
    // The countdown goes on from the saved whole seconds.
    const float savedCountdown = static_cast<float>(static_cast<int>(Number(before.back())));
    const float countdown = Number(after[after.size() - 2]);
    EXPECT_LE(countdown, savedCountdown);
    EXPECT_GT(countdown, savedCountdown - 3.0f);
    ExpectEndOfRun(data, inLevel, true);
}

// Saves as fast as the game makes them, each with the counters of wood and stone at its own
// number; killed after a different number of answers each time.
TEST_F(ContinueAfterKillTest, AKillDuringRepeatedSavesLeavesTheWholeOldSaveOrTheWholeNewOne) {
    constexpr int kSaves = 400;
    std::vector<std::string> script = kIntoFirstLevel;
    script.push_back("set WaveInfo WaveManager.waveTimeDown 100000");
    const std::size_t lead = script.size();
    for (int n = 1; n <= kSaves; ++n) {
        script.push_back("set GameManager ResourceManager.resources[2] " + std::to_string(n));
        script.push_back("set GameManager ResourceManager.resources[3] " + std::to_string(n));
        script.push_back("call GameManagerGO SaveManager.Save");
    }
    script.insert(script.end(), kHoldUntilKilled.begin(), kHoldUntilKilled.end());
    WriteScript(dir.path() / "saves.qvs", script);

    std::mt19937 random(20261225);
    const fs::path file = data / "prefs.db";
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove_all(data);  // each trial from an empty save, through a new game
        const std::size_t killAfter = lead + std::uniform_int_distribution<std::size_t>(30, 3 * kSaves - 30)(random);
        const int extraUs = std::uniform_int_distribution<int>(0, 1500)(random);
        {
            GameProcess game(dir.path() / "saves.qvs", data);
            ASSERT_EQ(game.Answers(killAfter).size(), killAfter);
            if (extraUs > 0) usleep(static_cast<useconds_t>(extraUs));
            game.Kill();
        }
        ExpectNoErrorLines(data);
        const int answered = static_cast<int>((killAfter - lead) / 3);  // saves whose answer came
        int wood = 0;
        {
            KeyValueStore store(file);
            ASSERT_FALSE(store.inMemory());
            EXPECT_EQ(store.opening(), KeyValueStore::Opening::Opened);
            EXPECT_FALSE(store.GetString("gameVersion").empty());
            EXPECT_EQ(store.GetInt("isInLevel"), 1);
            wood = store.GetInt("resStorage 2");
            EXPECT_EQ(store.GetInt("resStorage 3"), wood) << "a save part old and part new";
            EXPECT_GE(wood, answered) << "a save that had answered is lost";  // the game may have run ahead of its answers
            EXPECT_LE(wood, kSaves);
        }
        ExpectConsistentSave(data, {{"gameCycleNum", 1}, {"resStorage 2", wood}}, true);  // every key of a whole save
        const std::vector<std::string> back = Run({"frames 2", "click UI/ContinueButton", "seconds 2", "scene",
                                                   "get GameManager ResourceManager.resources[2]", "quit 0"},
                                                  "back.qvs");
        ASSERT_EQ(back.size(), 6u);
        EXPECT_EQ(back[3], "ok MainScene");
        EXPECT_EQ(back[4], "ok " + std::to_string(wood));
        ExpectNoErrorLines(data);
    }
    EXPECT_TRUE(EntriesStartingWith(data, "prefs.db.broken-").empty());
}

}  // namespace
}  // namespace qv::test
