// The hero's walking (keys and joystick relative to the camera's view), cutting rules, blows,
// and the desktop camera keys.
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "host/animation/Animator.h"
#include "host/input/VirtualJoystick.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "world/PlayerController.h"
#include "world/ResPointController.h"
#include "world/TopDownCamera.h"

namespace qv::test {
namespace {

// Every test starts with the level entered and the hero at (1, 0, 1), not at the origin, so code
// that assumes a start at zero shows up. The constructor runs no frame, so a test can still add
// objects or change fields before the components' first frame.
class HeroTest : public ::testing::Test, public GameFixture {
protected:
    HeroTest() {
        gm().EnterLevel();
        hero = make("MainPlayer");
        hero->tag = "Player";
        hero->transform().SetPosition(Vec3(1, 0, 1));
        hero->AddComponent<CharacterMover>();
        hero->AddComponent<Animator>()->controller.name = "Hero";
        GameObject* stick = make("Joystick");
        stick->AddComponent<VirtualJoystick>();
        player = hero->AddComponent<PlayerController>();
        player->joystickGo = stick;
    }

    // The collider is a trigger, so the hero can walk into the point and overlap it instead of
    // being stopped. The point is returned before its first frame has run, so the caller has to
    // step the engine before relying on its state.
    ResPointController* point(Vec3 at) {
        GameObject* tree = make("Tree");
        tree->transform().SetPosition(at);
        tree->AddComponent<BoxCollider>()->isTrigger = true;
        auto* p = tree->AddComponent<ResPointController>();
        p->realPart = make("Real", tree);
        p->deadPart = make("Dead", tree);
        return p;
    }

    GameObject* hero = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(HeroTest, WalksRelativeToTheViewByKeysOrJoystick) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        Vec2 stick;
        // The expected displacement over the 60 measured frames, which make up one second.
        Vec3 perSecond;  // with moveSpeed 5
    };
    // A single key walks along a diagonal of the world's axes, so the speed of 5 splits into about
    // 3.54 on x and on z. Up plus right would add up to 2d, about 7.07, along -z; the expected 5
    // shows that keys are normalized. The joystick is not: speed grows with the square of its
    // deflection over 5, so 2.5 gives (2.5/5)² = 1/4 and 10 gives (10/5)² = 4 times.
    const float d = 5.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"up and right together walk straight towards -z at full speed", {"w", "d"}, {0, 0}, {0, 0, -5}},
        {"right alone", {"right"}, {0, 0}, {-d, 0, -d}},
        {"up alone", {"up"}, {0, 0}, {d, 0, -d}},
        {"joystick at half deflection: a quarter of the speed", {}, {0, 2.5f}, {d / 4, 0, -d / 4}},
        {"joystick beyond full deflection is not capped", {}, {-10, 0}, {4 * d, 0, 4 * d}},
        {"joystick wins over keys", {"w"}, {5, 0}, {-d, 0, -d}},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* k : c.keys) systems.input.QueueKeyDown(k);
        systems.input.SetJoystick(c.stick);
        frames(1);  // keys are read from the next frame on
        // Measured only after the input has taken hold, so that all 60 frames count as walking.
        const Vec3 from = hero->transform().position();
        frames(60);
        ExpectNear(hero->transform().position() - from, c.perSecond, 0.02f);
        EXPECT_TRUE(player->isMoving);
        const Vec3 facing = hero->transform().forward();
        // Only the direction is compared, so the slow and the fast joystick cases must turn the
        // hero just as fully.
        ExpectNear(facing, glm::normalize(c.perSecond), 1e-3f);
        // Keys stay down until released, so without this the next case would start with this one's
        // input.
        for (const char* k : c.keys) systems.input.QueueKeyUp(k);
        systems.input.SetJoystick(Vec2(0));
        frames(2);
        EXPECT_FALSE(player->isMoving);
    }
}

// The pad's stick walks on the on-screen joystick's scale: full deflection is its 5.
TEST_F(HeroTest, ThePadStickWalksAsTheJoystickDoesAtFiveTimesItsDeflection) {
    struct Case {
        const char* what;
        Vec2 pad, joystick;
        // The joystick deflection that must give the same walk; the test compares two walks
        // instead of spelling out vectors.
        Vec2 sameAsJoystick;
    };
    // Without a dead zone, (0.1, -0.1) would act as a joystick at (0.5, -0.5) and drift about 0.1
    // in a second, far beyond the 1e-3 allowed below.
    const Case cases[] = {
        {"full deflection", {1, 0}, {0, 0}, {5, 0}},
        {"half deflection: a quarter of the speed", {0, -0.5f}, {0, 0}, {0, -2.5f}},
        {"inside the dead zone it stands", {0.1f, -0.1f}, {0, 0}, {0, 0}},
        {"the on-screen joystick wins over the pad", {1, 0}, {0, 5}, {0, 5}},
    };
    // Returns a displacement, not a position, so each walk may start where the last one ended.
    // Both sticks are put back to rest before returning, which keeps the calls independent.
    auto walked = [&](Vec2 pad, Vec2 joystick) {
        systems.input.pad().QueueStick(pad);
        systems.input.SetJoystick(joystick);
        frames(1);
        const Vec3 from = hero->transform().position();
        frames(60);
        const Vec3 moved = hero->transform().position() - from;
        systems.input.pad().QueueStick(Vec2(0.0f));
        systems.input.SetJoystick(Vec2(0.0f));
        frames(2);
        return moved;
    };
    frames(1);
    {
        SCOPED_TRACE("no pad plugged in: the stick does nothing");
        // This has to come before the pad is connected below.
        ExpectNear(walked({1, 0}, {0, 0}), Vec3(0.0f));
    }
    systems.input.pad().SetConnected(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 byPad = walked(c.pad, c.joystick);
        ExpectNear(byPad, walked({0, 0}, c.sameAsJoystick), 1e-3f);
    }
}

TEST_F(HeroTest, TheFirstFrameReportsNoSpeedAndSetSpeedScalesTheSceneSpeed) {
    frames(1);
    EXPECT_EQ(player->currentSpeed, 0.0f);  // placed at (1, 0, 1), yet no speed
    EXPECT_EQ(hero->GetComponent<Animator>()->GetFloat("speed"), 0.0f);
    hero->transform().SetPosition(Vec3(1.01f, 0, 1));
    frames(1);
    EXPECT_NEAR(player->currentSpeed, 100.0f, 0.5f);
    EXPECT_NEAR(hero->GetComponent<Animator>()->GetFloat("speed"), 100.0f, 0.5f);

    // Three calls give 5 * 120 / 100 = 6, not 5 * 1.2³ = 8.64: the percentage applies to the
    // scene's speed, not to the current one, so 100 restores it.
    for (int i = 0; i < 3; ++i) player->SetSpeed(120);
    EXPECT_FLOAT_EQ(player->moveSpeed, 6.0f);
    player->SetSpeed(100);
    EXPECT_FLOAT_EQ(player->moveSpeed, 5.0f);
}

TEST_F(HeroTest, CuttingStartsOnlyAtAFreePointInWorkModeAndEndsOnLeaving) {
    ResPointController* tree = point(Vec3(5, 0, 5));
    frames(2);  // the point's first frame: Idle
    ASSERT_EQ(tree->state, ResPointState::Idle);

    tree->RequestToCut();  // a robot is cutting it
    hero->transform().SetPosition(Vec3(5, 0, 5));
    frames(2);
    EXPECT_EQ(player->state, PlayerState::Idle);
    tree->SetState(ResPointState::Idle);  // free again: the next overlap step takes it
    frames(2);
    EXPECT_EQ(player->state, PlayerState::Cutting);
    EXPECT_EQ(player->interactingGo.get(), &tree->gameObject());
    EXPECT_EQ(tree->state, ResPointState::Cutting);
    EXPECT_TRUE(hero->GetComponent<Animator>()->GetBool("isHitting"));

    player->attackHit();
    EXPECT_EQ(tree->hitCount, 1);

    hero->transform().SetPosition(Vec3(10, 0, 10));  // walks away
    frames(2);
    EXPECT_EQ(player->state, PlayerState::Idle);
    // Leaving also frees the point. The blocked rounds below depend on that: with the point Idle,
    // only the fight or the attack can keep the hero from cutting.
    EXPECT_EQ(tree->state, ResPointState::Idle);
    EXPECT_FALSE(hero->GetComponent<Animator>()->GetBool("isHitting"));
    player->attackHit();  // not cutting: no blow
    EXPECT_EQ(tree->hitCount, 1);

    // The unary plus turns each captureless lambda into a plain function pointer, giving both list
    // elements the one type that the loop needs.
    for (auto block : {+[](GameManager& g, Animator&) { g.isPlayerFight = true; },
                       +[](GameManager&, Animator& a) { a.SetBool("isAttacking", true); }}) {
        block(gm(), *hero->GetComponent<Animator>());
        hero->transform().SetPosition(Vec3(5, 0, 5));
        frames(2);
        EXPECT_EQ(player->state, PlayerState::Idle);
        // Both blocks are cleared whichever was set, and the hero is moved off before another
        // frame runs, so it cannot start cutting in between.
        gm().isPlayerFight = false;
        hero->GetComponent<Animator>()->SetBool("isAttacking", false);
        hero->transform().SetPosition(Vec3(10, 0, 10));
        frames(2);
    }
}

TEST_F(HeroTest, AFetchedPieceIsPulledInWithoutGravityAndRemovedOnArrival) {
    GameObject* piece = make("Piece");
    piece->transform().SetPosition(Vec3(4, 0.3f, 1));
    piece->AddComponent<SphereCollider>();
    auto* body = piece->AddComponent<Rigidbody>();
    frames(1);
    player->StartRoutine(player->Fetch(piece));
    // No frame has run since the routine was started, so these changes must happen in the part of
    // Fetch that runs at once, before it first waits.
    EXPECT_FALSE(piece->GetComponent<SphereCollider>()->enabled());
    EXPECT_FALSE(body->useGravity);
    EXPECT_FLOAT_EQ(body->drag, 1.0f);
    frames(20);
    EXPECT_LT(piece->transform().position().x, 4.0f);  // on its way
    // Falling freely from 0.3 for 20 frames, a third of a second, would take the piece about 0.5
    // down and below zero.
    EXPECT_GT(piece->transform().position().y, 0.0f);  // pulled, not falling
    seconds(3.0);
    // Looked up by name, because the pointer must not be used once the piece is destroyed.
    EXPECT_EQ(GameObject::Find("Piece"), nullptr);
}

TEST_F(HeroTest, TheDesktopCameraMovesInItsOwnSpaceAndResetsOnSpace) {
    GameObject* cam = make("Main Camera");
    cam->transform().SetEulerAngles(Vec3(50, 135, 0));
    auto* top = cam->AddComponent<TopDownCamera>();
    top->_resetTrans = Vec3(-7, 12, 7);
    top->_resetAngles = Vec3(50, 135, 0);
    frames(1);
    const Vec3 from = cam->transform().position();
    systems.input.QueueKeyDown("w");
    frames(61);  // read from the next frame: 60 frames of movement
    systems.input.QueueKeyUp("w");
    frames(1);
    const Vec3 moved = cam->transform().position() - from;
    // The key moves the camera equally along its own up and forward axes, 1.5 each in a second.
    // That is 0.025 a frame, so the tolerance of 0.03 leaves room for one frame more or less.
    EXPECT_NEAR(glm::dot(moved, cam->transform().up()), 1.5f, 0.03f);
    EXPECT_NEAR(glm::dot(moved, cam->transform().forward()), 1.5f, 0.03f);

    top->viewMode = CamViewMode::LIMIT;
    const Vec3 held = cam->transform().position();
    systems.input.QueueKeyDown("a");
    frames(30);
    ExpectNear(cam->transform().position(), held);
    // The "a" key is still held here, so the reset has to work in LIMIT mode and the camera must
    // then stay put.
    systems.input.QueueKeyPress("space");
    frames(3);
    ExpectNear(cam->transform().position(), Vec3(-7, 12, 7));
    ExpectNear(cam->transform().eulerAngles(), Vec3(50, 135, 0), 1e-2f);
}

}  // namespace
}  // namespace qv::test
