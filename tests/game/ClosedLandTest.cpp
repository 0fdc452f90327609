// The real island in its second cycle: the generator corners open by themselves while the land
// between them and the base is still closed. Monsters march over the closed land and strike the
// warehouse; a robot keeps to open land.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "combat/FightFunction.h"
#include "game/GameFixture.h"
#include "world/ChunkController.h"

namespace qv::test {
namespace {

constexpr const char* kWarehouse = "Island/Chunk_0_0/RealPart/Warehouse";

class ClosedLandTest : public ::testing::Test, public IslandFixture {
protected:
    ClosedLandTest() : IslandFixture(2) {
        EXPECT_EQ(run("set WaveInfo WaveManager.waveTimeDown 100000"), "ok");  // no wave meanwhile
        EXPECT_EQ(run("call MainPlayer GameObject.SetActive false"), "ok");  // out of the monsters' way
        // The march is under test: the town centre, which would shoot them on the way, stands aside.
        EXPECT_EQ(run("call Island/Chunk_0_0/RealPart/TownCenter GameObject.SetActive false"), "ok");
    }
    ChunkController* ChunkAt(int x, int z) {
        GameObject* go = gm().Chunks[x + 5][z + 5].get();
        return go ? go->GetComponent<ChunkController>() : nullptr;
    }
    // Whether `p` lies on (or within a hair of) an open chunk.
    bool OnOpenLand(Vec3 p) {
        constexpr float kHair = 0.05f;
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 2; ++z)
                if (std::abs(p.x - 5.0f * x) <= 2.5f + kHair && std::abs(p.z - 5.0f * z) <= 2.5f + kHair && ChunkAt(x, z)->IsActive())
                    return true;
        return false;
    }
};

// The four corners open, everything between them and the main chunk closed, and a slime released
// at each corner's generator: each walks over closed land and strikes the warehouse, in about 8.5 s
// now (nearly as the crow flies: closed land has no trees or rocks).
TEST_F(ClosedLandTest, AMonsterFromEachCornerMarchesOverClosedLandAndStrikesTheWarehouse) {
    const std::array<const char*, 4> corners = {"2_2", "-2_2", "2_-2", "-2_-2"};
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            EXPECT_EQ(ChunkAt(x, z)->IsActive(), (x == 0 && z == 0) || (std::abs(x) == 2 && std::abs(z) == 2)) << x << "," << z;
    std::array<Ref<FightFunction>, 4> monsters{};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::string generator = std::string("Island/Chunk_") + corners[k] + "/RealPart/GeneratorSite";
        EXPECT_EQ(run("call " + generator + " MonsterGenController.GenMonster Slime"), "ok");
        monsters[k] = engine.FindByPath(generator + "/Slime/Monster")->GetComponent<FightFunction>();
    }
    std::array<bool, 4> overClosedLand{}, struck{};
    constexpr double kBound = 12.0;
    for (int frame = 0; frame * kFrame < kBound; ++frame) {
        frames(1);
        for (std::size_t k = 0; k < monsters.size(); ++k) {
            ASSERT_TRUE(monsters[k]) << corners[k] << " gone at " << frame * kFrame << " s: " << ::testing::PrintToString(console.Run("log"));
            overClosedLand[k] = overClosedLand[k] || !OnOpenLand(monsters[k]->transform().position());
            struck[k] = struck[k] || monsters[k]->fightState == FightState::Attack;
        }
    }
    for (std::size_t k = 0; k < monsters.size(); ++k) {
        SCOPED_TRACE(corners[k]);
        EXPECT_TRUE(overClosedLand[k]);
        EXPECT_TRUE(struck[k]) << "no strike within " << kBound << " s";
        EXPECT_EQ(monsters[k]->atkTarget.get(), engine.FindByPath(kWarehouse));
    }
    EXPECT_LT(std::stof(run(std::string("get ") + kWarehouse + " BuildingFunction.nowHP").substr(3)), 2000.0f);
}

// A robot sent for the corner it cannot reach over open land goes as near as open land lets it,
// the main chunk's corner, and never sets foot on the closed land between.
TEST_F(ClosedLandTest, ARobotKeepsToOpenLand) {
    const std::string answer = run("spawn WorkerRobot 1 0 1");
    ASSERT_TRUE(answer.starts_with("ok ")) << answer;
    const std::string robot = answer.substr(3) + "/Robot";
    EXPECT_EQ(run("set " + robot + " RobotController.state Sleep"), "ok");  // it goes only where it is sent
    frames(1);
    EXPECT_EQ(run("call " + robot + " NavAgent.SetDestination (10, 0, 10)"), "ok true");
    const Transform& at = engine.FindByPath(robot)->transform();
    for (int frame = 0; frame * kFrame < 4.0; ++frame) {
        frames(1);
        ASSERT_TRUE(OnOpenLand(at.position())) << "at " << at.position().x << ", " << at.position().z;
    }
    EXPECT_EQ(run("get " + robot + " NavAgent.hasPath"), "ok false");
    EXPECT_GT(at.position().x, 2.0f);
    EXPECT_GT(at.position().z, 2.0f);
}

}  // namespace
}  // namespace qv::test
