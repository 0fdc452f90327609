// Whole runs of the real game binary, played through its console as a player plays: the buttons
// a player sees, the keys, the store's video; developer commands only cut short what a run is not
// about (the waves before the last, the monsters' health). A standard game won in its fifth cycle
// from a save after four, and the win kept for the next run; an endless level left at a wave with
// its survival bonus; the store's doubled glory through the local test network, once a visit; a
// level lost with its warehouse. Every run ends with its save read back and its log free of errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/EndOfRun.h"
#include "game/GameProcess.h"
#include "host/core/Application.h"
#include "host/storage/KeyValueStore.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

constexpr const char* kWarehouse = "Island/Chunk_0_0/RealPart/Warehouse";
constexpr float kFade = 0.7f;      // every scene change but the lose scene's
constexpr float kLoseFade = 2.0f;  // the lose scene's

// One run of the binary on the test's data folder, driven a command at a time.
class Player {
public:
    explicit Player(const fs::path& data) : game_(data) { Expect("frames 2", "ok"); }

    std::string Ask(const std::string& line) { return game_.Ask(line); }
    void Expect(const std::string& line, const std::string& answer) { EXPECT_EQ(Ask(line), answer) << line; }
    // The value of a query's answer, without its "ok ".
    std::string Value(const std::string& line) {
        const std::string answer = Ask(line);
        EXPECT_TRUE(answer.starts_with("ok ")) << line << ": " << answer;
        return answer.starts_with("ok ") ? answer.substr(3) : "";
    }
    int Int(const std::string& line) { return std::stoi("0" + Value(line)); }
    int Glory() { return Int("get GameManager ResourceManager.resources[5]"); }
    int Manager(const std::string& field) { return Int("get GameManagerGO GameManager." + field); }
    bool Flag(const std::string& field) { return Value("get GameManagerGO GameManager." + field) == "true"; }
    void Wait(float seconds) { Expect("seconds " + std::to_string(seconds), "ok"); }
    // A click that changes the scene: not yet just before its fade ends, there just after.
    void ClickInto(const std::string& button, const std::string& scene, float fade = kFade) {
        Expect("click " + button, "ok");
        Wait(fade - 0.05f);
        EXPECT_NE(Ask("scene"), "ok " + scene) << "before the fade of " << button << " ended";
        Wait(0.1f);
        ASSERT_EQ(Ask("scene"), "ok " + scene) << "after " << button;
        Expect("frames 2", "ok");
    }
    // A tenth of a second at a time until `line` answers `answer`; false after `seconds`.
    bool Until(const std::string& line, const std::string& answer, float seconds) {
        for (float waited = 0.0f; waited < seconds; waited += 0.1f) {
            if (Ask(line) == answer) return true;
            Wait(0.1f);
        }
        return Ask(line) == answer;
    }
    // The objects carrying a component of `type`.
    std::vector<std::string> List(const std::string& type) {
        std::string list = Value("list " + type);
        std::vector<std::string> paths;
        if (list.size() < 2) return paths;
        list = list.substr(1, list.size() - 2);
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find(", ", at), list.size());
            paths.push_back(list.substr(at, end - at));
            at = end + 2;
        }
        return paths;
    }
    // The wave whose countdown runs, cut short: what the generators released in its first two
    // seconds, each monster felled with one developer hit, as the hero's sword would. Answers the
    // glory the kills paid; the wave is over once the bodies are gone.
    int BeatTheComingWave() {
        const int wave = Int("get WaveInfo WaveManager.waveCnt");
        EXPECT_TRUE(Until("get WaveInfo WaveManager.waveCnt", "ok " + std::to_string(wave + 1), 125.0f)) << wave;
        Wait(2.0f);
        for (const std::string& generator : List("MonsterGenController"))
            Expect("call " + generator + " MonsterGenController.ClearMonsterToGen", "ok");
        const int before = Glory();
        const std::vector<std::string> monsters = List("EnemyController");
        EXPECT_FALSE(monsters.empty());
        for (const std::string& monster : monsters) Expect("call " + monster + " FightFunction.GetHit 1000000", "ok");
        Expect("frames 1", "ok");
        const int earned = Glory() - before;
        EXPECT_TRUE(Until("count EnemyController", "ok 0", 5.0f));
        Expect("frames 1", "ok");  // the schedule sees the wave over
        return earned;
    }
    // Ends the run as a player's quit would; answers the console's log of the run.
    std::vector<std::string> Quit() {
        std::vector<std::string> lines = game_.Log();
        Expect("quit 0", "ok");
        EXPECT_EQ(game_.Wait(), 0);
        return lines;
    }

private:
    GameProcess game_;
};

long Count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

class EndToEndTest : public ::testing::Test {
protected:
    TempDir dir;
    const fs::path data = dir.path() / "data";

    // A save as the game writes one outside a level: the whole game-wide layer, at a new game's
    // values but for `values`.
    void WriteSave(const SavedValues& values) {
        KeyValueStore store(data / "prefs.db");
        store.SetString("gameVersion", Application::version());
        store.SetString("haveEndless", "1");
        for (const std::string& key : GameWideKeys())
            if (key != "gameVersion" && key != "haveEndless") store.SetInt(key, 0);
        store.SetInt("gameCycleNum", 1);
        store.SetInt("mapID", 1);
        const int levels[] = {0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0};
        const int prices[] = {1000, 1000, 8000, 20000, 8000, 20000, 20000, 20000, 20000, 20000, 8000, 20000, 20000, 8000, 20000};
        for (int id = 1; id <= 15; ++id) {
            store.SetInt("globalUpgradeENDLESS" + std::to_string(id), levels[id - 1]);
            store.SetInt("upgradePriceENDLESS" + std::to_string(id), prices[id - 1]);
        }
        for (const auto& [key, value] : values) store.SetInt(key, value);
        store.Flush();
    }
};

// Four cycles finished (the fourth earned 900 on a purse of 3100), the upgrades of a thousand
// starting money and of the hero's attack bought: the continue and the standard mode lead through
// the store into cycle 5, whose 20th wave beaten is a win. The next run's standard mode shows the
// win again, the purse as the win left it.
TEST_F(EndToEndTest, AFifthCycleFromASaveIsWonAndTheWinIsKept) {
    WriteSave({{"gameCycleNum", 4}, {"isFinish", 1}, {"gloryStorage", 4000}, {"gloryLastCycle", 900},
               {"gloryBeforeLastCycle", 3100}, {"globalUpgrade3", 1}, {"globalUpgrade11", 1}});
    int earned = 0;
    std::vector<std::string> log;
    {
        Player p(data);
        p.ClickInto("UI/ContinueButton", "ModeScene");
        p.ClickInto("UI/StandardButton", "StoreScene");
        p.Expect("get UI/OuterMenu/NextLevelButton/Label Text.text", "ok \"  下一关 (5/5)\"");
        EXPECT_EQ(p.Glory(), 4000);
        p.ClickInto("UI/OuterMenu/NextLevelButton", "MainScene");
        EXPECT_EQ(p.Manager("gameCycleNum"), 5);
        EXPECT_EQ(p.Int("get GameManager ResourceManager.resources[1]"), 1000) << "the starting-money upgrade";
        p.Expect("get WaveInfo WaveManager.maxWaveNum", "ok 20");
        p.Expect("key press end", "ok");  // the schedule skipped to its last wave, 11 s away
        p.Expect("frames 1", "ok");
        p.Expect("get WaveInfo/Window/Name Text.text", "ok \"第20/20波\"");
        earned = p.BeatTheComingWave();
        EXPECT_GT(earned, 0);
        EXPECT_TRUE(p.Flag("isWin"));
        EXPECT_EQ(p.Manager("gloryStorage"), 4000 + earned);
        EXPECT_EQ(p.Manager("gloryLastCycle"), earned);
        EXPECT_TRUE(p.Until("scene", "ok WinScene", kFade + 0.1f));
        p.Expect("frames 2", "ok");
        p.Expect("active UI/WinMenu", "ok true");
        log = p.Quit();
    }
    const SavedValues won = {{"gameCycleNum", 5}, {"isWin", 1}, {"isFinish", 0}, {"gloryStorage", 4000 + earned},
                             {"gloryLastCycle", earned}, {"gloryBeforeLastCycle", 4000}, {"globalUpgrade3", 1},
                             {"globalUpgrade11", 1}, {"globalUpgrade4", 0}};
    ExpectEndOfRun(data, won, false, log);

    Player p(data);
    p.ClickInto("UI/ContinueButton", "ModeScene");
    p.ClickInto("UI/StandardButton", "WinScene");
    EXPECT_EQ(p.Manager("gloryStorage"), 4000 + earned);
    p.ClickInto("UI/WinMenu/StoreButton", "StoreScene");
    EXPECT_EQ(p.Glory(), 4000 + earned) << "the purse in the store";
    ExpectEndOfRun(data, won, false, p.Quit());
}

// An endless level from a new game, left by the leave menu after its sixth wave: the glory earned
// and the survival bonus on it go into the endless purse, the standard one untouched.
TEST_F(EndToEndTest, AnEndlessLevelLeftAtAWavePaysItsSurvivalBonus) {
    Player p(data);
    p.ClickInto("UI/ContinueButton", "ModeScene");  // no save: a new game
    p.ClickInto("UI/EndlessButton", "StoreSceneENDLESS");
    p.ClickInto("UI/OuterMenu/NextLevelButton", "MainScene");
    p.Expect("get GameManagerGO GameManager.isInEndless", "ok true");
    p.Expect("key press end", "ok");  // five waves on, and the sixth in 11 s
    p.Expect("frames 1", "ok");
    p.Expect("get WaveInfo WaveManager.waveCnt", "ok 6");
    const int earned = p.BeatTheComingWave();
    EXPECT_GT(earned, 0);
    p.Expect("get GameManagerGO GameManager.advanceRate", "ok 70");
    // Left at wave count 7: trunc(0.7 x 0.5 x the glory earned), worked in 32-bit float.
    const int bonus = static_cast<int>(70.0f / 100.0f * 0.5f * static_cast<float>(earned));
    p.Expect("click ButtonMenu/Leave", "ok");
    p.Expect("active LeaveMenu/Panel", "ok true");
    p.ClickInto("LeaveMenu/Panel/Card/LeaveButton", "LoseScene", kLoseFade);
    EXPECT_EQ(p.Manager("gloryLastCycleENDLESS"), earned + bonus);
    EXPECT_EQ(p.Manager("gloryStorageENDLESS"), earned + bonus);
    p.Expect("active UI/LoseMenu/InfoEndless", "ok true");
    EXPECT_TRUE(p.Value("get UI/LoseMenu/InfoEndless Text.text").starts_with("\"您在本局中战胜了 6 波敌人\\n"));
    p.ClickInto("UI/LoseMenu/StoreButton", "StoreSceneENDLESS");
    EXPECT_EQ(p.Glory(), earned + bonus) << "the endless purse in its store";
    ExpectEndOfRun(data,
                   {{"isInEndless", 1}, {"gloryStorageENDLESS", earned + bonus}, {"gloryLastCycleENDLESS", earned + bonus},
                    {"gloryBeforeLastCycleENDLESS", 0}, {"gloryStorage", 0}, {"gloryLastCycle", 0}, {"gameCycleNum", 1}},
                   false, p.Quit());
}

// The second cycle finished with 300 earned on a purse of 900: the store's video doubles the
// last cycle's glory once; a second video in the same visit pays nothing more.
TEST_F(EndToEndTest, TheStoresVideoDoublesTheLastCyclesGloryOnceAVisit) {
    WriteSave({{"gameCycleNum", 2}, {"isFinish", 1}, {"gloryStorage", 900}, {"gloryLastCycle", 300},
               {"gloryBeforeLastCycle", 600}});
    Player p(data);
    p.Expect("ads fill 0", "ok fill 0");  // every load filled at once
    p.ClickInto("UI/ContinueButton", "ModeScene");
    p.ClickInto("UI/StandardButton", "StoreScene");
    EXPECT_EQ(p.Glory(), 900);
    p.Wait(0.5f);
    p.Expect("active UI/StoreAdButton", "ok true");
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE("video " + std::to_string(video));
        if (video == 2) p.Expect("call GameManager UiManager.ShowStoreAdButton", "ok");  // offered again
        p.Expect("click UI/StoreAdButton", "ok");
        p.Expect("frames 2", "ok");
        p.Expect("exists TestAdVideo", "ok true");
        EXPECT_TRUE(p.Until("exists TestAdVideo", "ok false", 6.0f)) << "watched, it closes by itself";
        p.Wait(0.5f);
        EXPECT_EQ(p.Glory(), 1200);
        EXPECT_EQ(p.Manager("gloryStorage"), 1200);
        p.Expect("active UI/StoreAdButton", "ok false");
    }
    const std::vector<std::string> log = p.Quit();
    EXPECT_EQ(Count(log, "已增加300荣誉值"), 1);
    ExpectEndOfRun(data, {{"gloryStorage", 1200}, {"isDoubled", 1}, {"gloryLastCycle", 300}, {"gameCycleNum", 2}, {"isFinish", 1}},
                   false, log);
}

// A first-cycle level whose warehouse falls, to a developer's hit or to a monster's blows (two
// slimes felled first, 40 glory each this early): the lose scene's fade starts at once, the level
// is over in the save, the purse keeps the glory, and the cycle is not finished: the next run's
// store offers it again.
TEST_F(EndToEndTest, ALostWarehouseEndsTheLevelAndKeepsItsGlory) {
    struct Case {
        const char* name;
        std::vector<std::string> fall;  // the commands that bring the warehouse down
        float within;                   // seconds it takes
    };
    const std::string warehouse = kWarehouse;
    const Case cases[] = {
        {"a developer hit", {"call " + warehouse + " BuildingFunction.GetHit 100000000"}, 0.0f},
        // A Grunt outlasts the town centre's arrows; the warehouse, worn down to one blow, heals no more.
        {"a monster's blows", {"set " + warehouse + " BuildingFunction.recoverSpeed 0", "set " + warehouse + " BuildingFunction.nowHP 5",
          "spawn Grunt -1.5 0 1.5"}, 15.0f},
    };
    const SavedValues lost = {{"gloryStorage", 80}, {"gloryLastCycle", 80}, {"isFinish", 0}, {"gameCycleNum", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = data / c.name;
        {
            Player p(folder);
            p.ClickInto("UI/ContinueButton", "ModeScene");
            p.ClickInto("UI/StandardButton", "MainScene");
            for (const char* at : {"3 0 3", "-3 0 3"}) {
                const std::string slime = p.Value(std::string("spawn Slime ") + at) + "/Monster";
                p.Expect("frames 2", "ok");
                p.Expect("call " + slime + " FightFunction.GetHit 1000", "ok");
            }
            EXPECT_TRUE(p.Until("count EnemyController", "ok 0", 5.0f));
            EXPECT_EQ(p.Glory(), 80);
            for (const std::string& line : c.fall) EXPECT_TRUE(p.Ask(line).starts_with("ok")) << line;
            EXPECT_TRUE(p.Until("get " + warehouse + " BuildingFunction.state", "ok Dead", c.within));
            p.Expect("scene", "ok MainScene");
            EXPECT_TRUE(p.Until("scene", "ok LoseScene", kLoseFade + 0.1f)) << "the lose scene's fade";
            p.Expect("frames 2", "ok");
            p.Expect("active UI/LoseMenu/Info", "ok true");
            EXPECT_EQ(p.Manager("gloryStorage"), 80);
            ExpectEndOfRun(folder, lost, false, p.Quit());
        }
        Player p(folder);
        p.ClickInto("UI/ContinueButton", "ModeScene");
        p.ClickInto("UI/StandardButton", "StoreScene");
        p.Expect("get UI/OuterMenu/NextLevelButton/Label Text.text", "ok \"  下一关 (1/5)\"");
        EXPECT_EQ(p.Glory(), 80);
        ExpectEndOfRun(folder, lost, false, p.Quit());
    }
}

}  // namespace
}  // namespace qv::test
