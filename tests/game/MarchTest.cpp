// The monsters' march on the real island with every chunk open: from each corner generator site
// a monster finds its way to the warehouse and strikes it within a bounded time, as every
// monster of a wave must.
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
        EXPECT_EQ(run("set MainPlayer Transform.position (0, 0, 10)"), "ok");  // away from their ways
        frames(2);  // the walkable mesh takes in the new land
    }
};

// Each corner's march, at a test monster's pace, with some room over the time it takes now
// (9 to 20 s: the ways round the trees and rocks differ).
TEST_F(MarchTest, AMonsterFromEachCornerGeneratorSiteStrikesTheWarehouseInBoundedTime) {
    struct Corner {
        const char* chunk;
        double bound;  // seconds from its making to its first strike
    };
    const std::array<Corner, 4> corners = {{{"-2_-2", 23.0}, {"2_-2", 10.5}, {"-2_2", 17.0}, {"2_2", 12.0}}};
    std::array<Ref<FightFunction>, 4> monsters;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::string site = std::string("Island/Chunk_") + corners[k].chunk + "/RealPart/GeneratorSite";
        const Vec3 at = engine.FindByPath(site)->transform().position();
        // Made under the site, as a generator makes its monsters under itself.
        const std::string answer = run("spawn TestMonster " + std::to_string(at.x) + " 0 " + std::to_string(at.z) + " " + site);
        ASSERT_TRUE(answer.starts_with("ok ")) << answer;
        monsters[k] = engine.FindByPath(answer.substr(3) + "/Monster")->GetComponent<FightFunction>();
    }
    std::array<double, 4> struckAt{-1.0, -1.0, -1.0, -1.0};
    std::array<GameObject*, 4> struck{};
    for (int frame = 1; frame * kFrame <= 23.0; ++frame) {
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
