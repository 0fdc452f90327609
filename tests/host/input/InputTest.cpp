/*
 * Checks how queued key, touch and pad events become the state that game code reads. A test queues
 * events, runs frames with the fixture's frames(), then compares what the static Input accessors
 * or the pad return. Queued events change nothing until a frame runs, so each queue call must be
 * followed by a frame before its result is read. The on-screen joystick is the exception: its
 * drags show at once, with no frame between.
 */
#include <gtest/gtest.h>

#include <limits>

#include "host/EngineFixture.h"
#include "host/input/Input.h"
#include "host/input/VirtualJoystick.h"

namespace qv::test {
namespace {

// EngineFixture is a base and input a member, so the engine is set up before the Input and
// outlives it. gtest builds a new fixture for each test.
class InputTest : public ::testing::Test, public EngineFixture {
protected:
    Input input;
};

TEST_F(InputTest, AKeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    input.QueueKeyDown("e");
    EXPECT_FALSE(Input::GetKey("e"));  // events wait for the input phase
    frames(1);
    EXPECT_TRUE(Input::GetKeyDown("e"));
    EXPECT_TRUE(Input::GetKey("e"));
    frames(1);
    EXPECT_FALSE(Input::GetKeyDown("e"));
    EXPECT_TRUE(Input::GetKey("e"));
    input.QueueKeyUp("e");
    frames(1);
    EXPECT_TRUE(Input::GetKeyUp("e"));
    EXPECT_FALSE(Input::GetKey("e"));
    frames(1);
    EXPECT_FALSE(Input::GetKeyUp("e"));

    input.QueueKeyPress("space");  // down one frame, up the next
    frames(1);
    EXPECT_TRUE(Input::GetKeyDown("space"));
    frames(1);
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKey("space"));
}

// Keys for opposite directions cancel, while two keys for the same direction count once: "a" with
// "left" gives -1, not -2.
TEST_F(InputTest, RawAxesComeFromWasdAndTheArrowKeys) {
    struct Case {
        std::vector<const char*> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},          {{"d"}, 1, 0},       {{"left"}, -1, 0},     {{"w"}, 0, 1},
        {{"down"}, 0, -1},   {{"w", "d"}, 1, 1},  {{"a", "d"}, 0, 0},    {{"a", "left"}, -1, 0},
        {{"up", "s"}, 0, 0}, {{"x"}, 0, 0},
    };
    for (const Case& c : cases) {
        for (const char* k : c.held) input.QueueKeyDown(k);
        frames(1);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
        // Lets go of the case's keys and runs a frame, so that nothing held leaks into the next
        // case.
        for (const char* k : c.held) input.QueueKeyUp(k);
        frames(1);
    }
    // An unknown axis name reads as zero instead of throwing.
    EXPECT_EQ(Input::GetAxisRaw("Other"), 0.0f);
}

// Rebound walk keys move the axis and the old ones no longer do; the arrows always do. A bad
// axis or key name changes nothing.
TEST_F(InputTest, AnAxisTakesTheKeysItIsGivenAndKeepsItsArrows) {
    // The first key is the negative end, the second the positive. The two refused calls follow the
    // good one, so the loop also proves that they left "k" and "i" bound.
    ASSERT_TRUE(Input::SetAxisKeys("Vertical", "k", "i"));
    EXPECT_FALSE(Input::SetAxisKeys("Vertical", "k", "f13"));
    EXPECT_FALSE(Input::SetAxisKeys("Sideways", "k", "i"));
    struct Case {
        const char* held;
        float vertical;
    };
    for (const Case& c : {Case{"i", 1}, Case{"k", -1}, Case{"w", 0}, Case{"s", 0}, Case{"up", 1}, Case{"down", -1}}) {
        input.QueueKeyDown(c.held);
        frames(1);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.held;
        // The key is reported by name even when it moves no axis, as "w" and "s" here.
        EXPECT_EQ(Input::AnyKeyDown(), c.held);
        input.QueueKeyUp(c.held);
        frames(1);
        EXPECT_EQ(Input::AnyKeyDown(), "");
    }
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithTheirMovement) {
    input.QueueTouch(7, TouchPhase::Began, {100, 100});
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    input.QueueTouch(7, TouchPhase::Moved, {110, 95});
    frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -5));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(110, 95));
    // No touch event is queued for this frame, so the finger turns stationary and its movement
    // drops to zero.
    frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

    // A second finger counts only with multi-touch on.
    input.QueueTouch(8, TouchPhase::Began, {300, 300});
    frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    // Finger 8 was tracked all along and only hidden, so it shows up without another frame.
    Input::SetMultiTouchEnabled(true);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 8);

    // An ended touch stays readable for one frame. Once it is dropped, finger 8 moves down to
    // index 0: indices are not finger ids.
    input.QueueTouch(7, TouchPhase::Ended, {110, 95});
    frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

// Deflection is drag / radius * 5, cut to length 5 with its direction kept. A drag of (-240, 320)
// is 400 long, direction (-0.6, 0.8), and so reads (-3, 4).
TEST_F(InputTest, TheJoystickReportsLengthFiveAtFullDeflection) {
    auto* stick = make("Joystick")->AddComponent<VirtualJoystick>();
    stick->radius = 80;
    struct Case {
        Vec2 drag;
        Vec2 deflection;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}}, {{80, 0}, {5, 0}}, {{0, -40}, {0, -2.5f}}, {{300, 0}, {5, 0}}, {{-240, 320}, {-3, 4}},
    };
    for (const Case& c : cases) {
        stick->Drag(c.drag);
        EXPECT_NEAR(stick->Horizontal(), c.deflection.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.deflection.y, 1e-5f);
    }
    stick->Release();
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    input.SetJoystick({10, 0});  // the console may go beyond full speed
    EXPECT_EQ(stick->Horizontal(), 10.0f);
}

// (1, 1) is about 1.41 long and is scaled back to about 0.71 on each axis. A NaN in one component
// zeroes both.
TEST_F(InputTest, ThePadStickHasADeadZoneAndIsNeverLongerThanOne) {
    struct Case {
        Vec2 position, read;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0, 0}, {0, 0}},          {{0.1f, 0.1f}, {0, 0}},   // 0.14 from the centre: inside
        {{0, -0.16f}, {0, -0.16f}}, {{0.5f, 0}, {0.5f, 0}},  // past it the value stands as it is
        {{1, 0}, {1, 0}},           {{1, 1}, glm::normalize(Vec2(1, 1))},
        {{nan, 0.5f}, {0, 0}},
    };
    Gamepad& pad = Input::pad();
    for (const Case& c : cases) {
        pad.QueueStick(c.position);
        EXPECT_EQ(pad.stick(), Vec2(0.0f)) << "waits for the input phase";
        frames(1);
        EXPECT_NEAR(pad.stick().x, c.read.x, 1e-6f) << c.position.x << ", " << c.position.y;
        EXPECT_NEAR(pad.stick().y, c.read.y, 1e-6f) << c.position.x << ", " << c.position.y;
        // Recentres the stick, since the next case first expects to read zero.
        pad.QueueStick(Vec2(0.0f));
        frames(1);
    }
}

TEST_F(InputTest, PadButtonsArePressedForOneFrameAndLetGoWhenThePadGoes) {
    Gamepad& pad = Input::pad();
    EXPECT_FALSE(pad.connected());
    pad.QueueButtonPress(PadButton::A);
    pad.QueueButtonDown(PadButton::DpadLeft);
    frames(1);
    EXPECT_TRUE(pad.GetButtonDown(PadButton::A));
    EXPECT_TRUE(pad.GetButton(PadButton::DpadLeft));
    EXPECT_FALSE(pad.GetButton(PadButton::B));
    EXPECT_FALSE(Input::GetKey("a")) << "a pad's button is not a key";
    frames(1);
    EXPECT_TRUE(pad.GetButtonUp(PadButton::A));
    EXPECT_FALSE(pad.GetButtonDown(PadButton::DpadLeft));
    EXPECT_TRUE(pad.GetButton(PadButton::DpadLeft));
    pad.QueueStick(Vec2(0.0f, 1.0f));
    // Called after the push is queued, it overrides that push as well as the held button.
    pad.ReleaseAll();  // unplugged with the stick pushed and a button held
    frames(1);
    EXPECT_TRUE(pad.GetButtonUp(PadButton::DpadLeft));
    EXPECT_EQ(pad.stick(), Vec2(0.0f));
}

}  // namespace
}  // namespace qv::test
