// Resource points: blows and depletion, regrowth per resource, dropped pieces, the lapsing
// claim, the hero's cutting ending on a blow, and registration for the robots' search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "host/core/Registry.h"
#include "ui/EmphasizeAnimator.h"
#include "world/PlayerController.h"
#include "world/ResPointController.h"

namespace qv::test {
namespace {

// Tests build a bare point with the fixture, strike it by calling CutHit directly, step simulated
// time and then read the point's state, hit count and the loose pieces in the scene. The name
// chosen here links the two ends: point() gives it to the piece template, and pieces() later finds
// what was dropped by that name. A point needs at least one frame before it is used, because its
// first frame resets its state and hit count. State is shared through gm(): the product rates, the
// fight mode and the lists of registered points.
const char* PieceFor(ResType type) {
    switch (type) {
    case ResType::Stone: return "StonePiece";
    case ResType::Crystal: return "CrystalPiece";
    default: return "WoodPiece";
    }
}

class ResPointTest : public ::testing::Test, public GameFixture {
protected:
    // Runs afresh for each test, so the level is entered and a plain non-hero cutter exists before
    // any point is made.
    ResPointTest() {
        Registry::Add<ResPointController>("ResPointController");
        gm().EnterLevel();
        cutter = make("Cutter");
    }

    // A point as the level lays one out: intact and depleted forms and a drop point above it.
    ResPointController* point(ResType type, Vec3 at = Vec3(0)) {
        GameObject* root = make("Point");
        root->transform().SetPosition(at);
        root->AddComponent<EmphasizeAnimator>();
        auto* p = root->AddComponent<ResPointController>();
        p->thisType = type;
        p->realPart = make("Real", root);
        p->deadPart = make("Dead", root);
        p->GeneratePoint = make("Drop", root);
        p->GeneratePoint->transform().SetLocalPosition(Vec3(0, 1, 0.5f));
        p->resPieceTemplate.name = PieceFor(type);
        return p;
    }

    // Searches scene roots only, by exact name, and skips objects already being destroyed, so the
    // count covers just the loose pieces still in play.
    std::vector<GameObject*> pieces(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.roots())
            if (o->name == name && !o->isDestroying()) out.push_back(o);
        return out;
    }

    // Not the mere opposite of Intact: with both forms shown, or both hidden, neither check holds,
    // so a half-done switch fails the test.
    static bool Depleted(const ResPointController& p) { return !p.realPart->activeSelf() && p.deadPart->activeSelf(); }
    static bool Intact(const ResPointController& p) { return p.realPart->activeSelf() && !p.deadPart->activeSelf(); }

    GameObject* cutter = nullptr;
};

TEST_F(ResPointTest, EachKindTakesItsBlowsShowsItsDepletedFormAndRegrowsOnTime) {
    struct Case {
        ResType type;
        int blows;
        double revive;
    };
    // Blows to deplete, then seconds to regrow: wood falls at the fifth blow and is back after 20
    // s, crystal at the tenth and after 15 s.
    const Case cases[] = {{ResType::Wood, 5, 20}, {ResType::Stone, 10, 20}, {ResType::Crystal, 10, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(PieceFor(c.type));
        ResPointController* p = point(c.type, Vec3(static_cast<float>(c.blows), 0, 0));
        frames(1);
        p->RequestToCut();
        const std::size_t before = pieces(PieceFor(c.type)).size();
        // Stops one blow short, so wood gets four here and must still be intact and in Cutting.
        for (int i = 1; i < c.blows; ++i) p->CutHit(cutter);
        EXPECT_EQ(p->hitCount, c.blows - 1);
        EXPECT_EQ(p->state, ResPointState::Cutting);
        EXPECT_TRUE(Intact(*p));

        p->CutHit(cutter);  // the last blow still drops its piece
        EXPECT_EQ(pieces(PieceFor(c.type)).size(), before + c.blows);
        EXPECT_EQ(p->state, ResPointState::Growing);
        EXPECT_TRUE(Depleted(*p));

        // Brackets the regrowth time: wood is checked at 19.9 s, still Growing with its full hit
        // count, and again at 20.1 s, when the count is back to 0.
        seconds(c.revive - 0.1);
        EXPECT_EQ(p->state, ResPointState::Growing);
        EXPECT_EQ(p->hitCount, c.blows);
        seconds(0.2);
        EXPECT_EQ(p->state, ResPointState::Idle);
        EXPECT_EQ(p->hitCount, 0);
        EXPECT_TRUE(Intact(*p));
    }
}

TEST_F(ResPointTest, EveryBlowAndTheRegrowthPulseThePoint) {
    ResPointController* p = point(ResType::Wood);
    auto* pulse = p->gameObject().GetComponent<EmphasizeAnimator>();
    pulse->SetEnabled(false);  // keeps the requests queued where the test can see them
    frames(1);
    p->CutHit(cutter);
    EXPECT_EQ(pulse->rate, std::vector<float>{1.5f});
    for (int i = 0; i < 4; ++i) p->CutHit(cutter);
    // Drops the requests of all five blows, so the single 1.5 found after 20.1 s can only come
    // from the regrowth.
    pulse->rate.clear();
    seconds(20.1);
    EXPECT_EQ(p->state, ResPointState::Idle);
    EXPECT_EQ(pulse->rate, std::vector<float>{1.5f});
}

TEST_F(ResPointTest, AtProductRateThreeEachBlowDropsThreePiecesAroundTheDropPointInCoarseTumbles) {
    // The rate is indexed by resource number, and 2 is wood.
    gm().resPointProductRate[2] = 3;
    ResPointController* p = point(ResType::Wood, Vec3(3, 0, -2));
    frames(1);
    // World position of the drop point: the root at (3, 0, -2) plus the local (0, 1, 0.5) gives
    // (3, 1, -1.5).
    const Vec3 drop = p->GeneratePoint->transform().position();
    p->CutHit(cutter);
    EXPECT_EQ(pieces("WoodPiece").size(), 3u);
    p->CutHit(cutter);
    p->CutHit(cutter);
    const std::vector<GameObject*> dropped = pieces("WoodPiece");
    ASSERT_EQ(dropped.size(), 9u);
    int tumbled = 0;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3 offset = dropped[i]->transform().position() - drop;
        // Pieces scatter within a cube reaching 0.3 each way along every axis, with a hair of room
        // for float rounding.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), 0.3f + 1e-5f);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(dropped[i]->transform().position(), dropped[j]->transform().position());

        // The identity with 0 or -1 added to each part, normalised: x, y, z in {0, -s}, w in {0, s}.
        const Quat q = dropped[i]->transform().rotation();
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // With w negated, every part must be 0 or -s, so one check serves all four. For example,
        // -1 added to x and y gives (-1, -1, 0, 1) / sqrt 3, and the parts become -0.577, -0.577,
        // 0, -0.577.
        const float parts[4] = {q.x, q.y, q.z, -q.w};
        float size = 0.0f;
        for (float v : parts) size = std::max(size, std::abs(v));
        for (float v : parts) EXPECT_TRUE(std::abs(v) < 1e-5f || std::abs(v + size) < 1e-5f) << v;
        // An unturned piece has w = 1, while any turned one has at most 1 / sqrt 2, about 0.707. A
        // single piece may stay unturned, so only one of the nine has to be tumbled.
        if (std::abs(q.w) < 0.999f) ++tumbled;
    }
    EXPECT_GT(tumbled, 0);
}

TEST_F(ResPointTest, AClaimLapsesTwentySecondsAfterTheClaimOrTheLastBlow) {
    ResPointController* reserved = point(ResType::Stone);
    ResPointController* cut = point(ResType::Wood);
    frames(1);
    reserved->SetState(ResPointState::Reserved);
    cut->RequestToCut();
    seconds(15);
    // The blow at 15 s restarts the count for this point, moving its lapse from 20 s to 35 s.
    cut->CutHit(cutter);
    seconds(4.9);
    EXPECT_EQ(reserved->state, ResPointState::Reserved);
    seconds(0.2);
    EXPECT_EQ(reserved->state, ResPointState::Idle);
    EXPECT_EQ(cut->state, ResPointState::Cutting);  // 20 s since the claim, 5 since the blow
    reserved->SetState(ResPointState::Reserved);  // a new claim counts afresh
    // Two frames are enough to show that the time already run out on the old claim does not end
    // the new one.
    frames(2);
    EXPECT_EQ(reserved->state, ResPointState::Reserved);
    // Brings the clock to just under 35 s, and the next 0.2 s carries it past, 20 s after the
    // blow.
    seconds(14.8);
    EXPECT_EQ(cut->state, ResPointState::Cutting);
    seconds(0.2);
    EXPECT_EQ(cut->state, ResPointState::Idle);

    cut->RequestToCut();
    seconds(1);
    // Leaving frees the point at once, without waiting for the claim to lapse.
    cut->RequestToLeave();
    EXPECT_EQ(cut->state, ResPointState::Idle);
}

TEST_F(ResPointTest, OnlyRegrowthEndsGrowing) {
    ResPointController* p = point(ResType::Crystal);
    frames(1);
    for (int i = 0; i < 10; ++i) p->CutHit(cutter);
    ASSERT_EQ(p->state, ResPointState::Growing);
    p->RequestToLeave();
    // Just short of crystal's 15 s, so the request to leave has had ample time to show any effect.
    seconds(14.9);  // nothing but the regrowth ends it
    EXPECT_EQ(p->state, ResPointState::Growing);
    EXPECT_TRUE(Depleted(*p));
}

TEST_F(ResPointTest, AHeroBlowInFightModeDropsItsPiecesAndEndsTheCutting) {
    GameObject* hero = make("MainPlayer");
    hero->tag = "Player";
    hero->transform().SetPosition(Vec3(20, 0, 20));
    auto* player = hero->AddComponent<PlayerController>();
    ResPointController* p = point(ResType::Wood);
    frames(1);
    // Sets both sides of the cutting by hand, the point's claim and the hero's state with the
    // object he works on, since no input drives him here.
    auto startCutting = [&] {
        p->RequestToCut();
        player->state = PlayerState::Cutting;
        player->interactingGo = &p->gameObject();
    };

    startCutting();
    p->CutHit(hero);  // work mode: the hero keeps on
    EXPECT_EQ(player->state, PlayerState::Cutting);

    gm().isPlayerFight = true;
    p->CutHit(hero);
    EXPECT_EQ(pieces("WoodPiece").size(), 2u);
    EXPECT_EQ(p->hitCount, 2);
    EXPECT_EQ(player->state, PlayerState::Idle);
    EXPECT_EQ(p->state, ResPointState::Idle);

    // In work mode the depleting blow also sends the hero off, and the point stays depleted.
    gm().isPlayerFight = false;
    startCutting();
    // The two earlier blows still count after the cutting ended, so these make four and the next
    // is wood's fifth.
    for (int i = 0; i < 2; ++i) p->CutHit(hero);
    EXPECT_EQ(player->state, PlayerState::Cutting);
    p->CutHit(hero);
    EXPECT_EQ(player->state, PlayerState::Idle);
    EXPECT_EQ(p->state, ResPointState::Growing);
}

TEST_F(ResPointTest, TheFirstFrameFreesThePointAndTheFirstUpdateRegistersItUnderItsResource) {
    ResPointController* wood = point(ResType::Wood);
    ResPointController* stone = point(ResType::Stone);
    ResPointController* crystal = point(ResType::Crystal);
    // Stale values set before the first frame, which must put all three right.
    wood->state = ResPointState::Growing;
    wood->hitCount = 3;
    wood->realPart->SetActive(false);
    ASSERT_TRUE(gm().resPoints[2].empty());
    frames(3);
    EXPECT_EQ(wood->state, ResPointState::Idle);
    EXPECT_EQ(wood->hitCount, 0);
    EXPECT_TRUE(Intact(*wood));
    EXPECT_FALSE(wood->isfirstFrame);
    const struct {
        ResPointController* p;
        int resID;
    } cases[] = {{wood, 2}, {stone, 3}, {crystal, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resID);
        EXPECT_EQ(c.p->resID, c.resID);
        ASSERT_EQ(gm().resPoints[c.resID].size(), 1u);  // once, not once a frame
        EXPECT_EQ(gm().resPoints[c.resID][0].get(), &c.p->gameObject());
    }
}

// Such a point gets resource number -1, joins none of the lists, and a blow on it changes neither
// its count nor its state.
TEST_F(ResPointTest, APointOfANonResourceKindIsReportedAndLeftOut) {
    ResPointController* p = point(ResType::Money);
    frames(2);
    EXPECT_EQ(p->resID, -1);
    EXPECT_TRUE(log.contains("not wood, stone or crystal"));
    for (const auto& list : gm().resPoints) EXPECT_TRUE(list.empty());
    p->CutHit(cutter);
    EXPECT_EQ(p->hitCount, 0);
    EXPECT_EQ(p->state, ResPointState::Idle);
}

}  // namespace
}  // namespace qv::test
