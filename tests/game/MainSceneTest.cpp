// The real main scene through the console: the island as laid out, and the hero walking up to
// a closed chunk, watching its preview rise, buying it and walking onto the new land.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "game/GameFixture.h"
#include "host/navigation/Navigation.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/UiLayout.h"

namespace qv::test {
namespace {

class MainSceneTest : public ::testing::Test, public IslandFixture {
protected:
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
    float heroX() { return positionOf("MainPlayer").x; }
    bool walkable(Vec3 p) { return systems.navigation.SamplePosition(p, 0.3f).has_value(); }
    bool is(const std::string& query, const std::string& answer) { return run(query) == answer; }
    // Where the UI object at `path` lies on the headless screen; empty when it is not shown.
    std::optional<UiRect> uiRectOf(const std::string& path) {
        const GameObject* o = engine.FindByPath(path);
        const std::optional<UiElement> e = o ? FindUiElement(*o, Vec2(1280, 720)) : std::nullopt;
        return e ? std::optional<UiRect>(e->rect) : std::nullopt;
    }
    // How many shown UI objects (on the headless 1280 x 720 screen) lie under the object at `path`.
    int uiShownUnder(const std::string& path) {
        const GameObject* root = engine.FindByPath(path);
        int shown = 0;
        for (const UiElement& e : LayOutUi(Vec2(1280, 720)))
            for (const GameObject* o = e.object; o; o = o->parent())
                if (o == root) ++shown;
        return shown;
    }
};

TEST_F(MainSceneTest, TheIslandStartsWithTheMainChunkOpenAndPricesByDistance) {
    expect("frames 2", "ok");
    expect("get GameManagerGO GameManager.gameState", "ok MainScene");
    expect("count ChunkController", "ok 25");
    const char* prices[][2] = {{"Chunk_1_0", "5"},   {"Chunk_0_-1", "5"},  {"Chunk_1_1", "40"},
                               {"Chunk_-1_-1", "40"}, {"Chunk_2_0", "500"}, {"Chunk_-2_1", "500"},
                               {"Chunk_2_2", "1000"}, {"Chunk_-2_-2", "1000"}};
    for (auto& [chunk, price] : prices) {
        const std::string path = std::string("Island/") + chunk;
        expect("get " + path + " ChunkController.chunkPrice", std::string("ok ") + price);
        // Closed land reads as one fogged area: no fences of its own, no seams between the chunks.
        for (int side = 0; side < 4; ++side) {
            const std::string wall = run("get " + path + " ChunkController.walls[" + std::to_string(side) + "]");
            ASSERT_EQ(wall.rfind("ok ", 0), 0u) << wall;
            expect("active " + wall.substr(3), "ok false");
        }
        const auto* mist = engine.FindByPath(path + "/DetectPart/Mist")->GetComponent<MeshRenderer>();
        ASSERT_FALSE(mist->parts.empty());
        EXPECT_GE(std::min(mist->parts[0].scale.x, mist->parts[0].scale.z), 5.0f) << "the mist leaves a seam";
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
    expect("active Island/Chunk_1_0/DetectPart/BuyCanvas/Side1", "ok true");
    expect("active Island/Chunk_1_0/DetectPart/BuyCanvas/Side0", "ok false");
    expect("get Island/Chunk_1_0/DetectPart/BuyCanvas/Side1/Label Text.text", "ok \"$5 购买\"");
    EXPECT_GT(uiShownUnder("Island/Chunk_1_0"), 0);  // the price label, on screen
    // With something in the pocket, its display over the hero's head and the label keep apart.
    expect("call MainPlayer/PocketCanvas PocketController.LoadItem 2 3", "ok");
    expect("seconds 0.5", "ok");
    const std::optional<UiRect> pocket = uiRectOf("MainPlayer/PocketCanvas");
    const std::optional<UiRect> price = uiRectOf("Island/Chunk_1_0/DetectPart/BuyCanvas/Side1");
    ASSERT_TRUE(pocket && price);
    EXPECT_TRUE(price->y >= pocket->y + pocket->height || price->y + price->height <= pocket->y ||
                price->x >= pocket->x + pocket->width || price->x + price->width <= pocket->x)
        << "the price label covers the pocket display";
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
    EXPECT_EQ(uiShownUnder("Island/Chunk_1_0"), 0) << "a price label floats over the bought land";
    expect("active Island/Chunk_0_0/RealPart/Walls/Wall3", "ok false");
    expect("active Island/Chunk_1_0/RealPart/Walls/Wall1", "ok false");
    expect("active Island/Chunk_1_0/RealPart/Walls/Wall3", "ok true");  // (2,0) is still closed
    expect("get Island/Chunk_2_0/RealPart/Walls/Wall1 GameObject.activeSelf", "ok false");  // ... but faces open land now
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

// The gathering loop as a player plays it: cut a tree until the pocket is full, carry the
// wood to the warehouse, open the land next door, sell the wood there and buy more land.
TEST_F(MainSceneTest, CutCarryDeliverSellAndBuyLand) {
    const std::string tree = "Island/Chunk_0_0/RealPart/Tree_1";
    const std::string pocket = "MainPlayer/PocketCanvas";
    expect("frames 2", "ok");
    ASSERT_TRUE(steerTo(positionOf(tree), [&] { return is("get MainPlayer PlayerController.state", "ok Cutting"); }));
    expect("get MainPlayer PlayerController.interactingGo", "ok " + tree);
    expect("get " + tree + " ResPointController.state", "ok Cutting");

    // Five blows of the cutting animation: five pieces fly into the pocket, and the tree is spent.
    expect("seconds 1", "ok");
    expect("get " + pocket + " PocketController.state", "ok Wood");
    expect("active " + pocket + "/Wood", "ok true");
    ASSERT_TRUE(steerTo(positionOf("MainPlayer"), [&] { return is("get " + pocket + " PocketController.itemNum", "ok 5"); }));
    expect("get " + pocket + " PocketController.isFull", "ok true");
    expect("get " + pocket + "/Count Text.text", "ok \"5/5\"");
    expect("seconds 1", "ok");
    expect("get " + tree + " ResPointController.state", "ok Growing");
    expect("active " + tree + "/Dead", "ok true");
    expect("get MainPlayer PlayerController.state", "ok Idle");
    expect("get GameManager ResourceManager.resources[2]", "ok 0");

    // The warehouse takes the wood into the ledger, and the wood counter appears.
    ASSERT_TRUE(steerTo(positionOf("Island/Chunk_0_0/RealPart/Warehouse/StockDetector"),
                        [&] { return is("get GameManager ResourceManager.resources[2]", "ok 5"); }));
    expect("get " + pocket + " PocketController.itemNum", "ok 0");
    expect("active Hud/ResourceBar/Wood", "ok true");
    expect("get Hud/ResourceBar/Wood/Label Text.text", "ok \"5\"");

    // Open the chunk towards +x with the 5 money there is (key E at its risen preview).
    ASSERT_TRUE(steerTo(Vec3(2.5f, 0, 0.2f), [&] { return is("get Island/Chunk_1_0 ChunkController.state", "ok Preview"); }));
    expect("seconds 2", "ok");
    expect("get Island/Chunk_1_0 ChunkController.isReadyBuy", "ok true");
    expect("key press e", "ok");
    expect("frames 2", "ok");
    expect("get Island/Chunk_1_0 ChunkController.state", "ok Active");
    expect("get GameManager ResourceManager.resources[1]", "ok 0");

    // Its wood post buys the stored wood at 1 money a piece.
    ASSERT_TRUE(steerTo(positionOf("Island/Chunk_1_0/RealPart/SellPost_Wood_1"),
                        [&] { return is("get GameManager ResourceManager.resources[1]", "ok 5"); }));
    expect("get GameManager ResourceManager.resources[2]", "ok 0");

    // And the money buys the next chunk, towards -z.
    ASSERT_TRUE(steerTo(Vec3(0.2f, 0, -2.5f), [&] { return is("get Island/Chunk_0_-1 ChunkController.isReadyBuy", "ok true"); }, 12.0));
    expect("key press e", "ok");
    expect("frames 2", "ok");
    expect("get Island/Chunk_0_-1 ChunkController.state", "ok Active");
    expect("get GameManager ResourceManager.resources[1]", "ok 0");
}

// Each tree of the main chunk is reached from the start, and pushed against while it is cut,
// with one closed neighbour's preview risen at most: a purchase can only take the chunk beside.
TEST_F(MainSceneTest, TheWayToEachStartingTreeRaisesOnePreviewAtMost) {
    const char* neighbours[] = {"Chunk_1_0", "Chunk_-1_0", "Chunk_0_1", "Chunk_0_-1"};
    const auto previews = [&] {
        int risen = 0;
        for (const char* chunk : neighbours)
            risen += is(std::string("get Island/") + chunk + " ChunkController.state", "ok Preview");
        return risen;
    };
    expect("frames 2", "ok");
    const Vec3 start = positionOf("MainPlayer");
    for (const char* tree : {"Tree_1", "Tree_2", "Tree_3"}) {
        SCOPED_TRACE(tree);
        const Vec3 at = positionOf(std::string("Island/Chunk_0_0/RealPart/") + tree);
        int most = 0;
        int framesCutting = 0;
        // Until it cuts, and on for half a second into the trunk.
        ASSERT_TRUE(steerTo(at, [&] {
            most = std::max(most, previews());
            if (framesCutting > 0 || is("get MainPlayer PlayerController.state", "ok Cutting")) ++framesCutting;
            return framesCutting > 30;
        }));
        EXPECT_LE(most, 1);
        char back[128];
        std::snprintf(back, sizeof back, "set MainPlayer Transform.position (%g, %g, %g)", start.x, start.y, start.z);
        expect(back, "ok");
        expect("seconds 1", "ok");
    }
}

// With the pocket full the pieces stay where they fall, by the hero's feet; their settling must
// not interrupt the cut: the hero keeps cutting and the blows keep the animation's beat.
TEST_F(MainSceneTest, WithAFullPocketTheBlowsKeepTheirBeat) {
    const std::string tree = "Island/Chunk_0_0/RealPart/Tree_1";
    expect("frames 2", "ok");
    expect("call MainPlayer/PocketCanvas PocketController.LoadItem 2 5", "ok");
    ASSERT_TRUE(steerTo(positionOf(tree), [&] { return is("get MainPlayer PlayerController.state", "ok Cutting"); }));
    std::vector<int> blowFrames;
    for (int frame = 0; frame < 300 && blowFrames.size() < 5; ++frame) {
        expect("frames 1", "ok");
        if (!is("get " + tree + " ResPointController.hitCount", "ok " + std::to_string(blowFrames.size())))
            blowFrames.push_back(frame);
        if (blowFrames.size() < 5) {
            ASSERT_EQ(run("get MainPlayer PlayerController.state"), "ok Cutting") << "frame " << frame;
        }
    }
    ASSERT_EQ(blowFrames.size(), 5u);
    for (std::size_t i = 1; i < blowFrames.size(); ++i)
        EXPECT_NEAR(blowFrames[i] - blowFrames[i - 1], 36, 1) << "between blows " << i << " and " << i + 1;
    expect("get MainPlayer/PocketCanvas PocketController.itemNum", "ok 5");
}

}  // namespace
}  // namespace qv::test
