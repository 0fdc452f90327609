// The end-of-cycle statistics card of the win and the lose scene: a level played in the real
// binary and left, whose card adds up to the level's tally and shows the same after a restart;
// the card hidden when the player turned it off, and a bad record in the store refused with a
// log line and left there as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CycleStatistics.h"
#include "core/GameSettings.h"
#include "game/EndOfRun.h"
#include "game/FlowFixture.h"
#include "game/GameProcess.h"
#include "host/ui/Text.h"

namespace qv::test {
namespace {

constexpr const char* kRows = "UI/CycleStats/Rows/";
const std::vector<std::string> kCardRows = {"WavesBeaten", "Kills", "KillsByKind", "Hero", "TownCenter", "Tower1",
                                            "Gunners", "Thorns", "TowerDamage", "Glory", "Crystal", "BuildingsLost",
                                            "TimePlayed"};

// The "ok VALUE" of a console answer as a number; -1 for anything else.
int NumberIn(const std::string& answer) { return answer.starts_with("ok ") ? std::stoi(answer.substr(3)) : -1; }

// A text field's console answer.
std::string Quoted(const std::string& text) { return "ok \"" + text + "\""; }

std::vector<std::string> CardTexts(GameProcess& game) {
    std::vector<std::string> texts;
    for (const std::string& row : kCardRows) texts.push_back(game.Ask("get " + std::string(kRows) + row + "/Value Text.text"));
    return texts;
}

// The first wave of a first-cycle level, held off by the town centre alone, then the level left:
// the lose scene's card has the wave, the kills by whom (all the town centre's) adding up to the
// kills by kind, the ledger's glory of the level; a second run of the binary shows the same card.
TEST(CycleStatsProcessTest, APlayedLevelsCardAddsUpAndOutlivesARestart) {
    TempDir data;
    std::vector<std::string> first;
    {
        GameProcess game(data.path());
        for (const char* line : {"frames 2", "click UI/ContinueButton", "seconds 2", "click UI/StandardButton", "seconds 3"})
            game.Ask(line);
        ASSERT_EQ(game.Ask("scene"), "ok MainScene");
        // The way from the corner (2, 2) opens its generator; the hero waits out of the monsters' way.
        for (const char* chunk : {"1_0", "2_0", "2_1", "2_2"})
            game.Ask(std::string("call Island/Chunk_") + chunk + " ChunkController.BuyChunk true");
        game.Ask("frames 2");
        game.Ask("set MainPlayer Transform.position (-1.8, 0, 0.6)");
        for (const char* line : {"call WaveInfo WaveManager.FightAtOnce", "frames 1", "call WaveInfo WaveManager.FightAtOnce",
                                 "frames 1"})
            game.Ask(line);
        ASSERT_EQ(game.Ask("get WaveInfo WaveManager.waveCnt"), "ok 2");
        bool beaten = false;
        for (int s = 0; s < 90 && !beaten; ++s) {
            game.Ask("seconds 1");
            beaten = game.Ask("get WaveInfo WaveManager.isWaveWindowShow") == "ok true";
        }
        ASSERT_TRUE(beaten);
        const int byTower = NumberIn(game.Ask("get GameManagerGO GameManager.killsByTower"));
        const int glory = NumberIn(game.Ask("get GameManager ResourceManager.resources[5]"));
        EXPECT_GT(byTower, 0);
        EXPECT_EQ(NumberIn(game.Ask("get GameManagerGO GameManager.killsByHero")), 0);
        EXPECT_EQ(glory, NumberIn(game.Ask("get GameManagerGO GameManager.gloryFromKills")));
        game.Ask("call LeaveMenu LeaveMenuController.RequestToLeave");
        game.Ask("seconds 3");
        ASSERT_EQ(game.Ask("scene"), "ok LoseScene");
        first = CardTexts(game);
        EXPECT_EQ(first[0], Quoted("1")) << "waves beaten";
        EXPECT_EQ(first[1], Quoted(std::to_string(byTower))) << "kills by kind, summed";
        EXPECT_TRUE(first[4].starts_with("ok \"击败 " + std::to_string(byTower) + " · 伤害 ")) << "the town centre: " << first[4];
        EXPECT_EQ(first[5], Quoted("击败 0 · 伤害 0")) << "a plot never bought";
        EXPECT_EQ(first[9], Quoted(std::to_string(glory))) << "glory earned";
        EXPECT_EQ(NumberIn(game.Ask("get GameManagerGO GameManager.gloryLastCycle")), glory);
        EXPECT_EQ(game.Ask("quit 0"), "ok");
        EXPECT_EQ(game.Wait(), 0);
        ExpectNoErrorLines(data.path());
    }
    GameProcess again(data.path());
    again.Ask("frames 2");
    again.Ask("call GameManagerGO GameManager.LoadLoseScene");
    again.Ask("seconds 3");
    ASSERT_EQ(again.Ask("scene"), "ok LoseScene");
    EXPECT_EQ(CardTexts(again), first);
    EXPECT_EQ(again.Ask("quit 0"), "ok");
    EXPECT_EQ(again.Wait(), 0);
}

class CycleStatsTest : public ::testing::Test, public FlowFixture {
public:
    CycleStatsTest() : FlowFixture("MenuScene", {}) {}

    static CycleStatistics::Record Sample() {
        CycleStatistics::Record r;
        r.wavesBeaten = 3;
        r.killsByKind[static_cast<std::size_t>(GameManager::CharType::Slime)] = 3;
        r.killsByKind[static_cast<std::size_t>(GameManager::CharType::Chest)] = 1;
        r.killsByHero = 1;
        r.killsByTower = {2, 0, 1, 0, 0};
        r.towerDamage = {410, 0, 345, 0, 0};
        r.glory = 120;
        r.crystal = 8;
        r.buildingsLost = 2;
        r.secondsPlayed = 125;
        return r;
    }
    std::string Value(const std::string& row) {
        GameObject* go = GameObject::Find(std::string(kRows) + row + "/Value");
        Text* text = go ? go->GetComponent<Text>() : nullptr;
        return text ? text->text : "(none)";
    }
};

// A record kept by an earlier run, as the next run's lose scene finds it in the store.
TEST_F(CycleStatsTest, TheCardShowsTheStoredRecordUnlessTurnedOffOrTheRecordIsBad) {
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> spoil;
        bool turnedOn;
        const char* refusal;  // the log line; none when the card shows
    };
    const Case cases[] = {
        {"a sound record", [](KeyValueStore&) {}, true, nullptr},
        {"turned off", [](KeyValueStore&) {}, false, nullptr},
        {"a negative value", [](KeyValueStore& s) { s.SetInt("stats.glory", -5); }, true,
         "上次的本周目统计未读取：存储中 stats.glory 的值 -5 为负数"},
        {"a text", [](KeyValueStore& s) { s.SetString("stats.crystal", "many"); }, true,
         "上次的本周目统计未读取：存储中 stats.crystal 不是整数"},
        {"a value missing", [](KeyValueStore& s) { s.DeleteKey("stats.towerDamage 2"); }, true,
         "上次的本周目统计未读取：存储中 stats.towerDamage 2 缺失"},
        {"kills that do not add up", [](KeyValueStore& s) { s.SetInt("stats.killsByHero", 7); }, true,
         "上次的本周目统计未读取：存储中 stats.killsByKind 与按击败者计的击败数不符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRun();
        KeyValueStore& store = Storage::Get();
        CycleStatistics earlier;
        earlier.Keep(Sample(), store);
        c.spoil(store);
        const std::string before = store.GetString("stats.crystal") + std::to_string(store.GetInt("stats.glory"));
        GameSettings* settings = gm().gameObject().GetComponent<GameSettings>();
        ASSERT_NE(settings, nullptr);
        settings->cycleStats = c.turnedOn;
        Arrive("LoseScene");
        GameObject* card = GameObject::Find("UI/CycleStats");  // finds only an active card
        const bool shown = c.turnedOn && !c.refusal;
        EXPECT_EQ(card != nullptr, shown);
        long refusals = 0;
        for (const LogLine& line : log.lines()) refusals += line.text.starts_with("上次的本周目统计未读取");
        EXPECT_EQ(refusals, c.refusal ? 1 : 0);
        if (c.refusal) {
            EXPECT_EQ(LogCount(c.refusal), 1);
        }
        EXPECT_EQ(store.GetString("stats.crystal") + std::to_string(store.GetInt("stats.glory")), before);
        EXPECT_NE(GameObject::Find("UI/LoseMenu/StoreButton"), nullptr);  // the scene's own menu stays
        if (!shown) continue;
        EXPECT_EQ(Value("WavesBeaten"), "3");
        EXPECT_EQ(Value("Kills"), "4");
        EXPECT_EQ(Value("KillsByKind"), "史莱姆 3 · 宝箱怪 1");
        EXPECT_EQ(Value("TownCenter"), "击败 2 · 伤害 410");
        EXPECT_EQ(Value("Tower2"), "击败 1 · 伤害 345");
        EXPECT_EQ(Value("TowerDamage"), "755");
        EXPECT_EQ(Value("Glory"), "120");
        EXPECT_EQ(Value("BuildingsLost"), "2");
        EXPECT_EQ(Value("TimePlayed"), "02:05");
    }
}

// A level that ends in a win keeps its record, with the glory the win settled; the win scene
// shown again from the mode selection (no level ended) keeps none.
TEST_F(CycleStatsTest, OnlyAWinThatEndsALevelKeepsItsRecord) {
    for (const bool inLevel : {true, false}) {
        SCOPED_TRACE(inLevel ? "a won level" : "the win shown again");
        ResetRun();
        gm().isInLevel = inLevel;
        using Kind = GameManager::CharType;
        for (const Kind kind : {Kind::Slime, Kind::Slime}) gm().CountKill(GameManager::KillerKind::Hero, kind);
        gm().CountKill(GameManager::KillerKind::Thorns, Kind::Turtle);
        ledger().SetResource(static_cast<int>(ResType::Glory), 75);
        gm().LoadWinScene();
        seconds(1.0f);
        ASSERT_EQ(scene(), "WinScene");
        const CycleStatistics::Record* kept = gm().cycleStats.Last(Storage::Get());
        EXPECT_EQ(kept != nullptr, inLevel);
        EXPECT_EQ(Storage::Get().HasKey("stats.kept"), inLevel);
        if (!kept) continue;
        EXPECT_EQ(kept->glory, 75);
        EXPECT_EQ(kept->killsByHero, 2);
        EXPECT_EQ(kept->killsByThorns, 1);
        EXPECT_EQ(kept->killsByKind[static_cast<std::size_t>(Kind::Slime)], 2);
        EXPECT_EQ(kept->killsByKind[static_cast<std::size_t>(Kind::Turtle)], 1);
    }
}

// A new game has no last cycle: the record read before goes, from the store too.
TEST_F(CycleStatsTest, ANewGameForgetsTheLastRecord) {
    CycleStatistics earlier;
    earlier.Keep(Sample(), Storage::Get());
    ASSERT_NE(gm().cycleStats.Last(Storage::Get()), nullptr);
    ui().StartNewGame();
    EXPECT_FALSE(Storage::Get().HasKey("stats.kept"));
    EXPECT_FALSE(Storage::Get().HasKey("stats.glory"));
    EXPECT_EQ(gm().cycleStats.Last(Storage::Get()), nullptr);
}

}  // namespace
}  // namespace qv::test
