// The monsters and waves of the real island, driven by the console as a script would: every kind's
// template comes up with its kind's statistics, monsters released at each corner's generator walk
// to the warehouse and strike it, and a first-cycle level holds off its four waves from a corner
// and ends the cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat/FightFunction.h"
#include "game/GameFixture.h"
#include "host/navigation/NavAgent.h"

namespace qv::test {
namespace {

constexpr const char* kWarehouse = "Island/Chunk_0_0/RealPart/Warehouse";

class WaveIslandTest : public ::testing::Test, public IslandFixture {
protected:
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    void Open(const std::string& chunk) { expect("call Island/" + chunk + " ChunkController.BuyChunk true", "ok"); }
    static std::string Generator(const std::string& corner) { return "Island/" + corner + "/RealPart/GeneratorSite"; }
    // The components of a monster sit one level below its top object.
    std::string Spawn(const std::string& kind, const std::string& at) {
        const std::string answer = run("spawn " + kind + " " + at);
        EXPECT_TRUE(answer.starts_with("ok ")) << answer;
        return answer.substr(3) + "/Monster";
    }
    std::string WindowText(const char* text) { return run(std::string("get WaveInfo/Window/") + text + " Text.text"); }
    // Frame by frame until `done` holds; false if it did not within `timeout` seconds.
    bool Until(const std::function<bool()>& done, double timeout) {
        for (int i = 0; i < static_cast<int>(timeout / kFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    std::vector<std::string> Log() {
        std::vector<std::string> lines = console.Run("log");
        lines.pop_back();  // the closing "ok N"
        return lines;
    }
};

TEST_F(WaveIslandTest, EveryMonsterTemplateComesUpWithItsKindsStatistics) {
    struct Case {
        const char* kind;
        int maxHP, atk;
        float atkCD;
        int gloryBenefit;
    };
    const Case cases[] = {
        {"Slime", 40, 20, 1.5f, 20},      {"Turtle", 100, 30, 1.5f, 30},      {"Boxer", 60, 20, 0.7f, 20},
        {"Chest", 1500, 20, 0.7f, 200},   {"Grunt", 50000, 10, 2.0f, 5000},   {"GiantBoxer", 1500, 50, 0.7f, 300},
        {"Wizard", 100, 30, 0.7f, 40},    {"GiantWizard", 1600, 80, 2.0f, 600},
    };
    std::vector<std::string> bodies;
    for (const Case& c : cases) bodies.push_back(Spawn(c.kind, "-1.5 0 1.5"));
    frames(2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        expect("get " + bodies[i] + " FightFunction.charType", std::string("ok ") + c.kind);
        expect("get " + bodies[i] + " FightFunction.charGenre", "ok Enemy");
        const FightFunction* fight = engine.FindByPath(bodies[i])->GetComponent<FightFunction>();
        EXPECT_EQ(fight->fightData.maxHP, c.maxHP);
        EXPECT_EQ(fight->fightData.atk, c.atk);  // a Grunt hits for 10 in the standard mode
        EXPECT_FLOAT_EQ(fight->fightData.atkCD, c.atkCD);
        EXPECT_EQ(fight->gloryBenefit, c.gloryBenefit);
        EXPECT_EQ(fight->nowHP, static_cast<float>(c.maxHP));
        expect("active " + bodies[i] + "/Glory", "ok false");
        expect("get " + bodies[i] + " FightFunction.fightState", "ok GoToEnemy");  // the warehouse is its target
        EXPECT_TRUE(engine.FindByPath(bodies[i])->GetComponent<NavAgent>()->isOnNavMesh());
    }
    expect("count EnemyController", "ok 8");
}

// With the whole island open, from each corner's generator in turn a big kind and a small one:
// both walk to the warehouse and strike it, then are felled to make way for the next pair.
TEST_F(WaveIslandTest, MonstersReleasedAtEveryCornerWalkToTheWarehouseAndStrikeIt) {
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            if (x != 0 || z != 0) Open("Chunk_" + std::to_string(x) + "_" + std::to_string(z));
    frames(2);
    expect("set WaveInfo WaveManager.waveTimeDown 100000", "ok");  // no wave meanwhile
    // The march is under test here: the town centre and the hero, who would fell them on the
    // way, stand aside.
    expect("call Island/Chunk_0_0/RealPart/TownCenter GameObject.SetActive false", "ok");
    expect("call MainPlayer/AttackRange GameObject.SetActive false", "ok");
    const std::string generators = run("get GameManagerGO GameManager.monsterGen");
    struct Case {
        const char* corner;
        const char* big;
        const char* small;
    };
    const Case cases[] = {{"Chunk_2_2", "Grunt", "Slime"}, {"Chunk_-2_2", "GiantWizard", "Turtle"},
                          {"Chunk_2_-2", "Chest", "Wizard"}, {"Chunk_-2_-2", "GiantBoxer", "Boxer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        EXPECT_NE(generators.find(Generator(c.corner)), std::string::npos) << generators;
        std::vector<std::string> bodies;
        for (const char* kind : {c.big, c.small}) {
            expect("call " + Generator(c.corner) + " MonsterGenController.GenMonster " + kind, "ok");
            bodies.push_back(Generator(c.corner) + "/" + kind + "/Monster");
        }
        frames(1);
        bool struck[2] = {false, false};
        EXPECT_TRUE(Until([&] {
            for (int i = 0; i < 2; ++i) struck[i] = struck[i] || run("get " + bodies[i] + " FightFunction.fightState") == "ok Attack";
            return struck[0] && struck[1];
        }, 40));  // the far side of the island is some 23 long
        for (const std::string& body : bodies) {
            expect("get " + body + " FightFunction.atkTarget", std::string("ok ") + kWarehouse);
            expect("call " + body + " FightFunction.GetHit 100000", "ok");
        }
        seconds(3.5);
        expect("count EnemyController", "ok 0");
    }
    EXPECT_LT(std::stof(run(std::string("get ") + kWarehouse + " BuildingFunction.nowHP").substr(3)), 2000.0f);
}

// The hero, in fight mode beside the warehouse with its attack raised to 100 as the blacksmith
// would raise it, fells every monster of the four waves of the first cycle as it arrives from the
// corner (2, 2), opened by way of the land between.
TEST_F(WaveIslandTest, AFirstCycleLevelHoldsOffFourWavesFromACornerAndFinishes) {
    expect("set GameManagerGO GameManager.isPlayerFight true", "ok");
    expect("call MainPlayer PlayerController.SetAtk 100", "ok");
    expect("set MainPlayer Transform.position (2.1, 0, -0.6)", "ok");
    expect("active WaveInfo/Window", "ok false");
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_2_1", "Chunk_2_2"}) Open(chunk);
    frames(2);
    expect("get GameManagerGO GameManager.monsterGen", "ok [" + Generator("Chunk_2_2") + "]");
    expect("active WaveInfo/Window", "ok true");
    EXPECT_EQ(WindowText("Name"), "ok \"第1/4波\"");
    EXPECT_EQ(WindowText("Time"), "ok \"02:00\"");  // 121 s less the frame since
    Log();

    const int released[] = {3, 7, 14, 11};  // waves 1 to 4 of the standard mix
    for (int wave = 1; wave <= 4; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        const std::string number = std::to_string(wave);
        EXPECT_EQ(WindowText("Name"), "ok \"第" + number + "/4波\"");
        expect("call WaveInfo WaveManager.FightAtOnce", "ok");  // down to 11 s
        frames(1);
        EXPECT_EQ(WindowText("Time"), "ok \"00:10\"");
        expect("call WaveInfo WaveManager.FightAtOnce", "ok");  // and at once
        frames(1);
        expect("active WaveInfo/Window", "ok false");
        expect("get WaveInfo WaveManager.waveCnt", "ok " + std::to_string(wave + 1));
        int most = 0;
        const bool over = Until([&] {
            most = std::max(most, std::stoi(run("count EnemyController").substr(3)));
            return run("get WaveInfo WaveManager.isWaveWindowShow") == "ok true" ||
                   run("get GameManagerGO GameManager.isFinish") == "ok true";
        }, 60);
        ASSERT_TRUE(over);
        EXPECT_EQ(most, released[wave - 1]);  // all of them out before the first fell
        expect("count EnemyController", "ok 0");
    }
    expect("get GameManagerGO GameManager.isFinish", "ok true");
    expect("active WaveInfo/Window", "ok false");
    const std::vector<std::string> lines = Log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "log: Finish"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "log: [战斗前自动保存]"), 4);
    expect(std::string("get ") + kWarehouse + " BuildingFunction.state", "ok Normal");
}

}  // namespace
}  // namespace qv::test
