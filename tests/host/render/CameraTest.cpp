#include <gtest/gtest.h>

#include "host/EngineFixture.h"
#include "host/render/Camera.h"

namespace qv::test {
namespace {

class CameraTest : public ::testing::Test, public EngineFixture {};

TEST_F(CameraTest, ProjectsWhatIsAheadRightAndUpToTheRightPlaceOnScreen) {
    GameObject* o = make("Main Camera");
    o->tag = "MainCamera";
    auto* cam = o->AddComponent<Camera>();
    make("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    const Vec2 screen(1280, 720);
    struct Case {
        Vec3 world;
        bool right, up;
    };
    for (const Case& c : {Case{{1, 1, 5}, true, true}, Case{{-1, -1, 5}, false, false}, Case{{2, -1, 5}, true, false}}) {
        const Vec3 p = cam->WorldToScreenPoint(c.world, screen);
        EXPECT_EQ(p.x > screen.x / 2, c.right) << c.world.x;
        EXPECT_EQ(p.y > screen.y / 2, c.up) << c.world.y;
        EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    }
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10}, screen);
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}, screen).z, 0.0f);  // behind

    // Looking down from above and behind, as the island's camera does: +Z is up the screen.
    o->transform().SetPosition({0, 10, -10});
    o->transform().SetEulerAngles({45, 0, 0});
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 3}, screen).y, cam->WorldToScreenPoint({0, 0, -3}, screen).y);
}

// A component destroyed earlier in the frame leaves an empty place in the engine's list until the
// frame ends: a camera looked up from a later Update skips it.
TEST_F(CameraTest, TheMainCameraIsFoundInAFrameThatDestroyedAComponent) {
    GameObject* o = make("Main Camera");
    o->tag = "MainCamera";
    engine.DestroyImmediate(make("Gone")->AddComponent<Camera>());
    auto* cam = o->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
}

// The main camera is the first active one tagged "MainCamera", else the first active one, as
// the cameras come and go and change their tags.
TEST_F(CameraTest, TheMainCameraFollowsTheCamerasAndTheirTags) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = make("First")->AddComponent<Camera>();
    auto* second = make("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    second->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    second->gameObject().SetActive(true);
    engine.Destroy(second);
    EXPECT_EQ(Camera::main(), first);  // going at the end of the frame, already passed by
    frames(1);
    auto* third = make("Third")->AddComponent<Camera>();
    third->gameObject().tag = "MainCamera";
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), third);
    engine.Destroy(third->gameObject().root());
    frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace qv::test
