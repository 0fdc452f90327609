// Towers on the real island, driven by the console as a script would: a first-cycle level whose
// four waves from the corner (2, 2) are held off by the town centre and one tower the hero buys
// on its plot between waves, with each tower's tally of the monsters it felled.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "game/GameFixture.h"

namespace qv::test {
namespace {

constexpr const char* kWarehouse = "Island/Chunk_0_0/RealPart/Warehouse";
constexpr const char* kTownCenter = "Island/Chunk_0_0/RealPart/TownCenter";
constexpr const char* kTower = "Island/Chunk_2_0/RealPart/TowerSite_1";  // beside the monsters' way in

class TowerIslandTest : public ::testing::Test, public IslandFixture {
protected:
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    int Number(const std::string& line) {
        const std::string answer = run(line);
        EXPECT_TRUE(answer.starts_with("ok ")) << line << ": " << answer;
        return answer.starts_with("ok ") ? std::stoi(answer.substr(3)) : -1;
    }
    int Kills(const char* tower) { return Number(std::string("get ") + tower + " TowerController.killCount"); }
};

// The hero works (no fight mode) and, once the tower is bought, waits on the far side of the main
// chunk, out of reach of the monsters' way to the warehouse, so whatever falls the towers felled.
// The bought tower is the first building on that way: the monsters stop to strike it, and it
// fells what it holds there while it stands.
TEST_F(TowerIslandTest, TheTownCentreAndABoughtTowerHoldOffTheFirstCycleAlone) {
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_2_1", "Chunk_2_2"})
        expect(std::string("call Island/") + chunk + " ChunkController.BuyChunk true", "ok");
    frames(2);
    expect("get GameManagerGO GameManager.isPlayerFight", "ok false");
    expect(std::string("get ") + kTower + " TowerController.isActivated", "ok false");

    // The hero walks onto the plot with the tower's price in crystal, before the first wave.
    expect("set GameManager ResourceManager.resources[4] 200", "ok");
    expect("set MainPlayer Transform.position (8.4, 0, 1.6)", "ok");
    expect("joystick 0 5", "ok");  // toward +X and -Z: onto the plot at (10, 0)
    EXPECT_TRUE(Until([&] { return run(std::string("get ") + kTower + " TowerController.isActivated") == "ok true"; }, 3));
    expect("joystick 0 0", "ok");
    expect("get GameManager ResourceManager.resources[4]", "ok 0");
    expect("set MainPlayer Transform.position (-1.8, 0, 0.6)", "ok");
    frames(2);
    Log();

    for (int wave = 1; wave <= 4; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        expect("call WaveInfo WaveManager.FightAtOnce", "ok");  // down to 11 s
        frames(1);
        expect("call WaveInfo WaveManager.FightAtOnce", "ok");  // and at once
        frames(1);
        expect("get WaveInfo WaveManager.waveCnt", "ok " + std::to_string(wave + 1));
        const bool over = Until([&] {
            return run("get WaveInfo WaveManager.isWaveWindowShow") == "ok true" ||
                   run("get GameManagerGO GameManager.isFinish") == "ok true";
        }, 60);
        ASSERT_TRUE(over);
        // The tally so far, to be quoted.
        const std::string tally = "town centre " + std::to_string(Kills(kTownCenter)) + ", bought tower " +
                                  std::to_string(Kills(kTower)) + ", bought tower standing " +
                                  run(std::string("get ") + kTower + " TowerController.isActivated").substr(3);
        RecordProperty("killsAfterWave" + std::to_string(wave), tally);
        std::cout << "kills after wave " << wave << ": " << tally << "\n";
    }
    expect("get GameManagerGO GameManager.isFinish", "ok true");
    const std::vector<std::string> lines = Log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "log: Finish"), lines.end());
    expect(std::string("get ") + kWarehouse + " BuildingFunction.state", "ok Normal");

    const int centre = Kills(kTownCenter);
    const int tower = Kills(kTower);
    EXPECT_GT(centre, 0);
    EXPECT_GT(tower, 0);
    EXPECT_EQ(centre + tower, 3 + 7 + 14 + 11);
}

}  // namespace
}  // namespace qv::test
