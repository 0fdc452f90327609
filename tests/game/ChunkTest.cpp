// Land chunks: coordinates and prices, generator corners, the first frame, walls, buying by key
// and button, the explore hint, the endless spreading purchase and the side detectors.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/FadeAppearAnimator.h"
#include "ui/UiManager.h"
#include "world/ChunkController.h"

namespace qv::test {
namespace {

// Builds chunks of land with the child objects ChunkController expects and checks how they open,
// charge, lose walls and drive the purchase interface. Tests go from a single chunk to a five by
// five island, with byCoord keeping each chunk reachable by its grid coordinates. Position has to
// be set before the controller is added, and mode, cycle and grants before the step that reads
// them. Purchases run through the chunk, the key or the UiManager button, and their effects are
// read from chunk state, the shared ledger and the focus chunk. The detector test moves tagged
// characters to a chunk's side to raise its preview.
class ChunkTest : public ::testing::Test, public GameFixture {
protected:
    ChunkTest() : ledger(EnterLevelWithLedger()) {
        ui = ledger.gameObject().AddComponent<UiManager>();
        GameObject* button = make("BuyChunkButton");
        button->AddComponent<EmphasizeAnimator>();
        // The first frame records this place as the button's home and then parks the button far
        // away, so hiding it is a move and not a deactivation.
        button->transform().SetPosition(Vec3(3, 4, 0));
        ui->BuyChunkButton = button;
        ui->exploreMenuGo = make("ExploreMenu");
        ui->exploreMenuGo->SetActive(false);
    }

    // A chunk laid out as the island's data lays one out, centred at (5x, 0, 5z).
    ChunkController* chunk(int x, int z, bool isMain = false) {
        GameObject* root = make("Chunk_" + std::to_string(x) + "_" + std::to_string(z));
        // The controller derives its coordinates and price from the position as it is added, so
        // this has to come first.
        root->transform().SetPosition(Vec3(5.0f * x, 0, 5.0f * z));
        GameObject* real = make("RealPart", root);
        GameObject* extend = make("ExtendPart", root);
        GameObject* detect = make("DetectPart", root);
        GameObject* walls = make("Walls", root);
        GameObject* labels = make("BuyCanvas", root);
        root->AddComponent<FadeAppearAnimator>();
        root->AddComponent<EmphasizeAnimator>();
        auto* c = root->AddComponent<ChunkController>();
        c->isMainChunk = isMain;
        c->realPart = real;
        c->extendPart = extend;
        c->detectPart = detect;
        // Index order is -z, -x, +z, +x, and the same index serves walls, labels, detectors and
        // neighbour slots. The facing side of a neighbour is therefore two steps on: side 3 of
        // (0,0) meets side 1 of (1,0).
        const Vec3 sideOffset[4] = {{0, 1, -2.5f}, {-2.5f, 1, 0}, {0, 1, 2.5f}, {2.5f, 1, 0}};
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            c->walls[i] = make("Wall" + n, walls);
            c->buyCanvas[i] = make("Side" + n, labels);
            GameObject* d = make("Detector" + n, detect);
            d->tag = "Detector";
            d->transform().SetLocalPosition(sideOffset[i]);
            auto* box = d->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = Vec3(2, 2, 2);
            d->AddComponent<DetectorController>()->detectorID = i;
        }
        // The main chunk is open from the start, so it needs neither a preview nor detectors. The
        // other chunks are left switched on and are closed by their own first frame.
        if (isMain) {
            extend->SetActive(false);
            detect->SetActive(false);
        }
        byCoord[{x, z}] = c;
        return c;
    }
    void island() {
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 2; ++z) chunk(x, z, x == 0 && z == 0);
    }
    ChunkController* at(int x, int z) { return byCoord.at({x, z}); }
    bool wallShown(int x, int z, int dir) { return at(x, z)->walls[dir]->activeSelf(); }
    void setMoney(int m) { ledger.SetResource(1, m); }

    ResourceManager& ledger;
    UiManager* ui = nullptr;
    std::map<std::pair<int, int>, ChunkController*> byCoord;
};

TEST_F(ChunkTest, CoordinatesComeFromThePositionAndPricesFromTheDistance) {
    struct Case {
        Vec3 position;
        int coX, coZ, price;
    };
    // The coordinate is the position over 5 cut towards zero: -9.9 / 5 = -1.98 gives -1. Price is
    // 5 times 8 for each step beyond the first, so (3,1) costs 5 * 8 * 8 * 8 = 2560. The second
    // ring departs from that with 500, or 1000 at its corners.
    const Case cases[] = {
        {{-9.9f, 0, 10}, -1, 2, 500}, {{-4.9f, 0, 4.9f}, 0, 0, 5}, {{5, 0, 0}, 1, 0, 5},
        {{0, 0, -5}, 0, -1, 5},       {{5, 0, 5}, 1, 1, 40},        {{-5, 0, 5}, -1, 1, 40},
        {{10, 0, 0}, 2, 0, 500},      {{10, 0, -5}, 2, -1, 500},    {{-10, 0, 10}, -2, 2, 1000},
        {{10, 0, -10}, 2, -2, 1000},  {{15, 0, 0}, 3, 0, 320},      {{15, 0, 5}, 3, 1, 2560},
        {{55, 0, 0}, 11, 0, 1 << 30},  // 5 times 8 to the 10th wraps past the top as in 32 bits
    };
    for (const Case& c : cases) {
        GameObject* o = make("Probe");
        o->transform().SetPosition(c.position);
        auto* chunk = o->AddComponent<ChunkController>();
        EXPECT_EQ(chunk->coX, c.coX) << c.position.x;
        EXPECT_EQ(chunk->coZ, c.coZ) << c.position.z;
        EXPECT_EQ(chunk->chunkPrice, c.price) << c.coX << "," << c.coZ;
    }
}

TEST_F(ChunkTest, BuyingWithMoneyWrappedNegativeWrapsItBackPastTheBottom) {
    ChunkController* c = chunk(1, 0);
    frames(1);
    // The price is 5. Two steps reach the minimum, the third wraps to the maximum and the last two
    // go down to the maximum minus 2. BuyChunk charges without asking whether the money suffices.
    setMoney(std::numeric_limits<int>::min() + 2);
    c->BuyChunk(false);
    EXPECT_TRUE(c->IsActive());
    EXPECT_EQ(ledger.GetResource(1), std::numeric_limits<int>::max() - 2);
}

TEST_F(ChunkTest, GeneratorCornersByModeAndCycle) {
    struct Case {
        bool endless;
        int cycle, x, z;
        bool gen;
    };
    // In the standard mode the corners of the second ring count from the second cycle on. In the
    // endless mode only (2,2) and (-2,-2) do, already in the first cycle.
    const Case cases[] = {
        {false, 1, 2, 2, false},  {false, 2, 2, 2, true},   {false, 5, -2, 2, true},  {false, 2, 2, 1, false},
        {false, 2, 1, 1, false},  {true, 1, -2, -2, true},  {true, 1, 2, 2, true},    {true, 3, 2, -2, false},
        {true, 1, -2, 2, false},  {false, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        gm().isInEndless = c.endless;
        gm().gameCycleNum = c.cycle;
        GameObject* o = make("Probe");
        o->transform().SetPosition(Vec3(5.0f * c.x, 0, 5.0f * c.z));
        EXPECT_EQ(o->AddComponent<ChunkController>()->IsMonGen(), c.gen)
            << (c.endless ? "endless" : "standard") << " cycle " << c.cycle << " (" << c.x << "," << c.z << ")";
    }
}

TEST_F(ChunkTest, OnTheFirstFrameClosedChunksHideTheirContentAndGeneratorCornersOpen) {
    // Has to be set before the first frame, which is when the generator corners open themselves.
    gm().gameCycleNum = 2;
    island();
    frames(1);
    ChunkController* closed = at(1, 0);
    EXPECT_EQ(closed->state, ChunkState::Sleep);
    EXPECT_FALSE(closed->realPart->activeSelf());
    EXPECT_FALSE(closed->extendPart->activeSelf());
    EXPECT_TRUE(closed->detectPart->activeSelf());
    for (auto& label : closed->buyCanvas) EXPECT_FALSE(label->activeSelf());
    // The grid index is the coordinate plus 5, so negative coordinates fit.
    EXPECT_EQ(gm().Chunks[1 + 5][0 + 5].get(), &closed->gameObject());

    ChunkController* main = at(0, 0);
    EXPECT_TRUE(main->IsActive());
    EXPECT_TRUE(main->realPart->activeSelf());
    EXPECT_TRUE(main->buyCanvas[0]->activeSelf());  // left as built
    for (auto [x, z] : {std::pair{2, 2}, {-2, 2}, {2, -2}, {-2, -2}}) {
        EXPECT_EQ(at(x, z)->state, ChunkState::Active) << x << "," << z;
        EXPECT_TRUE(at(x, z)->realPart->activeSelf());
        EXPECT_FALSE(at(x, z)->detectPart->activeSelf());
    }
    EXPECT_FALSE(ui->exploreMenuGo->activeSelf());  // the corners cost 1000: no hint
}

TEST_F(ChunkTest, WallsFacingOpenLandGoAndNeverComeBack) {
    island();
    frames(2);
    EXPECT_TRUE(wallShown(0, 0, 3));   // main towards +x: (1,0) is closed
    // A wall depends on the neighbour's state, not on its own chunk's. That is why open land keeps
    // a wall towards closed land while the closed chunk loses its wall on the same border.
    EXPECT_FALSE(wallShown(1, 0, 1));  // closed (1,0) towards the open main chunk
    EXPECT_TRUE(wallShown(1, 0, 3));   // two closed chunks keep theirs
    EXPECT_TRUE(wallShown(2, 0, 1));
    EXPECT_TRUE(wallShown(2, 0, 3));   // the island's edge

    // One purchase changes both sides: main loses its wall towards (1,0), and (2,0) loses the one
    // facing back. The new chunk keeps its walls towards land that is still closed.
    at(1, 0)->BuyChunk(true);
    frames(1);
    EXPECT_FALSE(wallShown(0, 0, 3));
    EXPECT_FALSE(wallShown(2, 0, 1));  // closed (2,0) towards the newly open (1,0)
    EXPECT_TRUE(wallShown(1, 0, 3));   // (1,0) towards the still closed (2,0)
    EXPECT_TRUE(wallShown(1, 0, 0));
    EXPECT_EQ(ledger.GetResource(1), 5);  // an admin purchase is free

    // A filled neighbour slot makes the wall update skip that direction.
    at(2, 0)->nearChunk[1] = at(1, 0);
    // The wall is put back by hand. Without the filled slot the next frame would hide it again,
    // because (1,0) is open.
    at(2, 0)->walls[1]->SetActive(true);
    frames(1);
    EXPECT_TRUE(wallShown(2, 0, 1));
}

TEST_F(ChunkTest, AReadyChunkOffersTheButtonOnlyWhenAffordableAndKeyEBuysIt) {
    chunk(0, 0, true);
    ChunkController* c = chunk(0, 1);
    frames(1);
    EXPECT_EQ(ui->oriBuyChunkButtonPos, Vec3(3, 4, 0));
    EXPECT_EQ(ui->BuyChunkButton->transform().position(), Vec3(10000, 10000, 10000));

    // One short of the price of 5: neither the button nor the key may go through, even though the
    // chunk is ready.
    setMoney(4);
    c->isReadyBuy = true;  // the preview stands
    frames(2);
    EXPECT_FALSE(ui->isBuyChunkButtonActive);
    press("e");
    frames(2);
    EXPECT_EQ(c->state, ChunkState::Sleep);
    EXPECT_EQ(ledger.GetResource(1), 4);

    // Now affordable, so the chunk becomes the focus and the button returns to its recorded home.
    // Buying leaves 7 - 5 = 2.
    setMoney(7);
    frames(1);
    EXPECT_TRUE(ui->isBuyChunkButtonActive);
    EXPECT_EQ(ui->focusChunk.get(), c);
    EXPECT_EQ(ui->BuyChunkButton->transform().position(), Vec3(3, 4, 0));
    frames(1);
    EXPECT_EQ(ui->BuyChunkButton->GetComponent<EmphasizeAnimator>()->isPlaying, true);  // popped once

    press("e");
    // The key is handled in the following frames, which also clear the offer and the focus.
    frames(2);
    EXPECT_EQ(c->state, ChunkState::Active);
    EXPECT_FALSE(c->isReadyBuy);
    EXPECT_EQ(ledger.GetResource(1), 2);
    EXPECT_FALSE(ui->isBuyChunkButtonActive);
    EXPECT_EQ(ui->focusChunk.get(), nullptr);
    EXPECT_TRUE(c->realPart->activeSelf());
    EXPECT_FALSE(c->detectPart->activeSelf());
}

TEST_F(ChunkTest, TheButtonBuysTheFocusChunkAndHidesWhenThePreviewSinks) {
    chunk(0, 0, true);
    ChunkController* a = chunk(-1, 0);
    ChunkController* b = chunk(1, 0);
    frames(1);
    setMoney(20);
    a->isReadyBuy = true;
    frames(1);
    EXPECT_EQ(ui->focusChunk.get(), a);
    // The chunk has to give up the focus itself; a stale focus would make the button buy land the
    // hero has left.
    a->isReadyBuy = false;  // the hero walked away: the preview sinks
    frames(1);
    EXPECT_FALSE(ui->isBuyChunkButtonActive);
    EXPECT_EQ(ui->focusChunk.get(), nullptr);

    b->isReadyBuy = true;
    frames(1);
    // The button names no chunk and buys whatever holds the focus, here b for 5 of the 20.
    ui->BuyChunk();
    EXPECT_EQ(b->state, ChunkState::Active);
    EXPECT_EQ(a->state, ChunkState::Sleep);
    EXPECT_EQ(ledger.GetResource(1), 15);
    EXPECT_FALSE(ui->isBuyChunkButtonActive);
}

TEST_F(ChunkTest, BuyingAnOuterChunkWhileNearLandIsClosedSuggestsExploring) {
    struct Case {
        const char* what;
        bool endless;
        std::pair<int, int> bought;
        bool nearLandAllOpen;
        bool hint;
    };
    // The hint needs three things at once: the standard mode, a price of exactly 500 and a price-5
    // chunk still closed. Each later case breaks one of them.
    const Case cases[] = {
        {"price 500 with a price-5 chunk closed", false, {2, 0}, false, true},
        {"price 500 with all near land open", false, {2, 0}, true, false},
        {"price 40", false, {1, 1}, false, false},
        {"price 1000", false, {2, 2}, false, false},
        {"price 500 in the endless mode", true, {2, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old island goes at once so its chunks cannot influence the next case, and clearing
        // the map drops the pointers to them.
        for (auto& [coord, chunkController] : byCoord) engine.DestroyImmediate(&chunkController->gameObject());
        byCoord.clear();
        ui->exploreMenuGo->SetActive(false);
        gm().isInEndless = c.endless;
        island();
        frames(1);
        // Opening the four price-5 chunks must not raise the hint itself, which the check before
        // the real purchase confirms.
        if (c.nearLandAllOpen)
            for (auto [x, z] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) at(x, z)->BuyChunk(true);
        EXPECT_FALSE(ui->exploreMenuGo->activeSelf());
        at(c.bought.first, c.bought.second)->BuyChunk(true);
        EXPECT_EQ(ui->exploreMenuGo->activeSelf(), c.hint);
    }
}

TEST_F(ChunkTest, TheEndlessLandGrantOpensEveryConnectedChunkStepByStepForFree) {
    gm().isInEndless = true;
    gm().saveManager()->globalUpgradeENDLESS[1] = 1;
    island();
    frames(1);
    // Less than the price of 5, so the request can succeed only because the grant makes it free.
    setMoney(3);
    at(1, 0)->RequestToBuyChunk();
    EXPECT_EQ(at(1, 0)->state, ChunkState::Active);
    EXPECT_NE(at(1, -1)->state, ChunkState::Active);
    // Neighbours open one at a time, about a tenth of a second apart and in side order: -z goes
    // first, and +z is still waiting at 0.117 s.
    frames(5);  // 0.083 s
    EXPECT_NE(at(1, -1)->state, ChunkState::Active);
    frames(2);  // 0.117 s: the first neighbour (towards -z) has its turn
    EXPECT_EQ(at(1, -1)->state, ChunkState::Active);
    EXPECT_NE(at(1, 1)->state, ChunkState::Active);
    seconds(5.0);
    for (auto& [coord, c] : byCoord) EXPECT_TRUE(c->IsActive()) << coord.first << "," << coord.second;
    EXPECT_EQ(ledger.GetResource(1), 3);

    // Without the grant a request pays as usual.
    gm().saveManager()->globalUpgradeENDLESS[1] = 0;
    // Created after the grant is gone and next to open land. It costs 5 * 8 * 8 = 320, so 400
    // leaves 80.
    ChunkController* far = chunk(3, 0);
    frames(1);
    setMoney(400);
    far->RequestToBuyChunk();
    EXPECT_EQ(far->state, ChunkState::Active);
    EXPECT_EQ(ledger.GetResource(1), 80);
}

TEST_F(ChunkTest, TheHeroAtASideRaisesThePreviewAndThatSidesLabel) {
    chunk(0, 0, true);
    ChunkController* c = chunk(1, 0);
    GameObject* hero = make("MainPlayer");
    hero->tag = "Player";
    hero->transform().SetPosition(Vec3(0, 0, -20));
    hero->AddComponent<CharacterMover>();
    GameObject* robot = make("Robot");
    robot->tag = "Robot";
    robot->transform().SetPosition(Vec3(0, 0, -20));
    robot->AddComponent<CharacterMover>();
    frames(1);

    // The detector on side 1 sits at x = 5 - 2.5 = 2.5 and reaches 1 unit each way, so the robot
    // is inside it. Only the Player tag may raise the preview.
    robot->transform().SetPosition(Vec3(2.5f, 0, 0));  // at the side towards -x
    frames(3);
    EXPECT_EQ(c->state, ChunkState::Sleep);

    hero->transform().SetPosition(Vec3(2.5f, 0, 0));
    frames(3);
    EXPECT_EQ(c->state, ChunkState::Preview);
    // Only the label of the side being touched appears, matching detector index 1.
    for (int side = 0; side < 4; ++side) EXPECT_EQ(c->buyCanvas[side]->activeSelf(), side == 1) << side;
    EXPECT_TRUE(c->extendPart->activeSelf());  // rising
    EXPECT_FALSE(c->realPart->activeSelf());
    // The chunk becomes ready to buy only once the preview has risen, not on first contact.
    seconds(3.0);
    EXPECT_TRUE(c->isReadyBuy);

    // The robot stays at the side, so the preview sinking shows that the hero's departure alone
    // decides. Readiness is withdrawn with it.
    hero->transform().SetPosition(Vec3(0, 0, -20));
    frames(3);
    EXPECT_EQ(c->state, ChunkState::Sleep);
    EXPECT_FALSE(c->isReadyBuy);
}

}  // namespace
}  // namespace qv::test
