// The monsters' march on the real island with every chunk open: from each corner generator a
// monster finds its way to the warehouse and strikes it within a bounded time, so a change to
// the crowd's steering that made the ways longer or slower shows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "combat/FightFunction.h"
#include "game/GameFixture.h"
#include "world/ChunkController.h"

namespace qv::test {
namespace {

constexpr const char* kWarehouse = "Island/Chunk_0_0/RealPart/Warehouse";

class MarchTest : public ::testing::Test, public IslandFixture {
protected:
    MarchTest() {
        for (auto& row : gm().Chunks)
            for (const Ref<GameObject>& cell : row)
                if (GameObject* go = cell.get()) go->GetComponent<ChunkController>()->BuyChunk(true);
        frames(2);  // the walkable mesh takes in the new land
        EXPECT_EQ(run("set WaveInfo WaveManager.waveTimeDown 100000"), "ok");  // no wave meanwhile
        // Neither the town centre nor the hero may fell them or draw them aside.
        EXPECT_EQ(run("call Island/Chunk_0_0/RealPart/TownCenter GameObject.SetActive false"), "ok");
        EXPECT_EQ(run("call MainPlayer/AttackRange GameObject.SetActive false"), "ok");
    }
};

// Each corner's march, at a slime's pace, with some room over the time it takes now (11.5 to
// 15.7 s: the ways round the trees and rocks differ).
TEST_F(MarchTest, ASlimeFromEachCornerGeneratorStrikesTheWarehouseInBoundedTime) {
    struct Corner {
        const char* chunk;
        double bound;  // seconds from its release to its first strike
    };
    const std::array<Corner, 4> corners = {{{"-2_-2", 16.0}, {"2_-2", 13.0}, {"-2_2", 18.0}, {"2_2", 17.5}}};
    std::array<Ref<FightFunction>, 4> monsters;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::string generator = std::string("Island/Chunk_") + corners[k].chunk + "/RealPart/GeneratorSite";
        ASSERT_EQ(run("call " + generator + " MonsterGenController.GenMonster Slime"), "ok");
        monsters[k] = engine.FindByPath(generator + "/Slime/Monster")->GetComponent<FightFunction>();
    }
    std::array<double, 4> struckAt{-1.0, -1.0, -1.0, -1.0};
    std::array<GameObject*, 4> struck{};
    for (int frame = 1; frame * kFrame <= 18.0; ++frame) {
        frames(1);
        for (std::size_t k = 0; k < monsters.size(); ++k)
            if (FightFunction* m = monsters[k].get(); m && struckAt[k] < 0.0 && !m->isAtkReady) {
                struckAt[k] = frame * kFrame;
                struck[k] = m->atkTarget.get();
            }
    }
    for (std::size_t k = 0; k < monsters.size(); ++k) {
        SCOPED_TRACE(corners[k].chunk);
        EXPECT_GT(struckAt[k], 0.0) << "no strike at all";
        EXPECT_LE(struckAt[k], corners[k].bound);
        EXPECT_EQ(struck[k], engine.FindByPath(kWarehouse));
    }
}

}  // namespace
}  // namespace qv::test
