// The real main scene through the console: the island as laid out, and the hero walking up to
// a closed chunk, watching its preview rise, buying it and walking onto the new land.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/GameFixture.h"
#include "host/Navigation.h"

namespace qv::test {
namespace {

class MainSceneTest : public ::testing::Test, public GameFixture {
protected:
    MainSceneTest() { engine.LoadFirstScene("MainScene"); }

    std::string run(const std::string& line) {
        const std::vector<std::string> out = console.Run(line);
        EXPECT_EQ(out.size(), 1u) << line;
        return out.empty() ? "" : out.back();
    }
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    // Walks the hero as its controller would: a step through the character mover each frame.
    void walk(Vec3 velocity, double secondsToWalk) {
        char move[96];
        std::snprintf(move, sizeof move, "call MainPlayer CharacterMover.Move (%g, %g, %g)", velocity.x * kFrame,
                      velocity.y * kFrame, velocity.z * kFrame);
        for (int i = 0; i < static_cast<int>(secondsToWalk / kFrame); ++i) {
            expect(move, "ok");
            expect("frames 1", "ok");
        }
    }
    float heroX() {
        float x = 0, y = 0, z = 0;
        std::sscanf(run("get MainPlayer Transform.position").c_str(), "ok (%f, %f, %f)", &x, &y, &z);
        return x;
    }
    bool walkable(Vec3 p) { return systems.navigation.SamplePosition(p, 0.3f).has_value(); }

    Console console{engine, systems.input, kFrame};
};

TEST_F(MainSceneTest, TheIslandStartsWithTheMainChunkOpenAndPricesByDistance) {
    expect("frames 2", "ok");
    expect("get GameManagerGO GameManager.gameState", "ok MainScene");
    expect("count ChunkController", "ok 25");
    const char* prices[][2] = {{"Chunk_1_0", "5"},   {"Chunk_0_-1", "5"},  {"Chunk_1_1", "40"},
                               {"Chunk_-1_-1", "40"}, {"Chunk_2_0", "500"}, {"Chunk_-2_1", "500"},
                               {"Chunk_2_2", "1000"}, {"Chunk_-2_-2", "1000"}};
    for (auto& [chunk, price] : prices) {
        expect(std::string("get Island/") + chunk + " ChunkController.chunkPrice", std::string("ok ") + price);
        expect(std::string("get Island/") + chunk + " ChunkController.state", "ok Sleep");
        expect(std::string("active Island/") + chunk + "/RealPart", "ok false");
        expect(std::string("active Island/") + chunk + "/DetectPart", "ok true");
    }
    expect("call Island/Chunk_0_0 ChunkController.IsActive", "ok true");
    expect("active Island/Chunk_0_0/RealPart", "ok true");
    expect("active Island/Chunk_0_0/DetectPart", "ok false");
    // Only money shows, at 5; the buy button waits out of sight.
    expect("get GameManager ResourceManager.resources[1]", "ok 5");
    expect("active Hud/ResourceBar/Money", "ok true");
    expect("active Hud/ResourceBar/Wood", "ok false");
    expect("get GameManager UiManager.isBuyChunkButtonActive", "ok false");
    EXPECT_TRUE(walkable(Vec3(0, 0, 0)));
    EXPECT_FALSE(walkable(Vec3(5, 0, 0)));
}

TEST_F(MainSceneTest, WalkUpToAClosedChunkBuyItAndWalkOn) {
    expect("frames 2", "ok");
    walk(Vec3(3, 0, 0), 1.5);  // into the main chunk's wall towards +x
    EXPECT_LT(heroX(), 2.5f);  // the wall holds
    EXPECT_GT(heroX(), 1.5f);
    expect("get Island/Chunk_1_0 ChunkController.state", "ok Preview");
    expect("active Island/Chunk_1_0/BuyCanvas/Side1", "ok true");
    expect("active Island/Chunk_1_0/BuyCanvas/Side0", "ok false");
    expect("get Island/Chunk_1_0/BuyCanvas/Side1/Label Text.text", "ok \"$5 购买\"");
    expect("active Island/Chunk_1_0/ExtendPart", "ok true");
    expect("seconds 2", "ok");
    expect("get Island/Chunk_1_0 ChunkController.isReadyBuy", "ok true");
    expect("get GameManager UiManager.isBuyChunkButtonActive", "ok true");
    expect("get GameManager UiManager.focusChunk", "ok Island/Chunk_1_0");

    expect("click Hud/BuyChunkButton", "ok");
    expect("frames 2", "ok");
    expect("get Island/Chunk_1_0 ChunkController.state", "ok Active");
    expect("get GameManager ResourceManager.resources[1]", "ok 0");
    expect("active Hud/ResourceBar/Money", "ok true");
    expect("active Island/Chunk_1_0/RealPart", "ok true");
    expect("active Island/Chunk_0_0/Walls/Wall3", "ok false");
    expect("active Island/Chunk_1_0/Walls/Wall1", "ok false");
    expect("active Island/Chunk_1_0/Walls/Wall3", "ok true");   // (2,0) is still closed
    expect("active Island/Chunk_2_0/Walls/Wall1", "ok false");  // ... but faces open land now
    expect("get GameManager UiManager.isBuyChunkButtonActive", "ok false");
    EXPECT_TRUE(walkable(Vec3(5, 0, 0)));
    EXPECT_FALSE(walkable(Vec3(10, 0, 0)));

    walk(Vec3(3, 0, 0), 1.5);
    EXPECT_GT(heroX(), 4.5f);  // onto the new land
}

TEST_F(MainSceneTest, KeyEBuysWithEnoughMoneyOnly) {
    expect("frames 2", "ok");
    walk(Vec3(0, 0, 3), 1.5);  // towards +z: Chunk_0_1, its side 0
    expect("seconds 2", "ok");
    expect("get Island/Chunk_0_1 ChunkController.isReadyBuy", "ok true");
    // Too little money: the offered button stays as it was, and E buys nothing.
    expect("call GameManager ResourceManager.SetResource 1 4", "ok");
    expect("frames 1", "ok");
    expect("get GameManager UiManager.isBuyChunkButtonActive", "ok true");
    expect("key press e", "ok");
    expect("frames 2", "ok");
    expect("get Island/Chunk_0_1 ChunkController.state", "ok Preview");
    expect("call GameManager ResourceManager.SetResource 1 6", "ok");
    expect("key press e", "ok");
    expect("frames 2", "ok");
    expect("get Island/Chunk_0_1 ChunkController.state", "ok Active");
    expect("get GameManager ResourceManager.resources[1]", "ok 1");
}

}  // namespace
}  // namespace qv::test
