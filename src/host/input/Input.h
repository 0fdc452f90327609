#pragma once
// Input as the game reads it: keys pressed, held and released this frame, the raw axes
// "Horizontal" and "Vertical", the on-screen joystick's deflection and the game controller.
// Devices (or the console script) queue events; the engine applies them in the input phase at
// the start of a frame.
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/input/Gamepad.h"
#include "host/input/PressStates.h"

namespace qv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};       // screen pixels, origin bottom left
    Vec2 deltaPosition{0.0f};  // movement since the last frame
};

class Input final : public EngineSystem {
public:
    Input();
    ~Input() override;

    static Input& current();
    static bool exists();

    // The game's view, valid for the whole frame.
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static float GetAxisRaw(std::string_view axis);  // -1, 0 or 1
    // The keys of an axis ("Horizontal": a and d, "Vertical": s and w unless told); the arrows
    // move it too, whatever its keys. False, nothing changed, for an unknown axis or key name.
    static bool SetAxisKeys(std::string_view axis, std::string_view negative, std::string_view positive);
    // A key that went down this frame (the first by name when several did); empty when none.
    static std::string AnyKeyDown();
    static Vec2 joystick();                           // length 5 is full speed
    static int touchCount();
    static Touch GetTouch(int index);  // 0 <= index < touchCount()
    // With multi-touch off only the first finger down is reported.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // The game controller, read and fed alike (its events wait for the input phase too).
    static Gamepad& pad() { return current().pad_; }

    // Sources. Key names: a..z 0..9 space escape enter up down left right pageup pagedown home end.
    static bool IsKeyName(std::string_view key);
    void QueueKeyDown(std::string_view key);
    void QueueKeyUp(std::string_view key);
    void QueueKeyPress(std::string_view key);  // down next frame, up the frame after
    void SetJoystick(Vec2 deflection) { joystick_ = deflection; }
    // A finger going down, moving to a place, or lifting; applied at the next input phase.
    void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);

    void PollInput() override;

private:
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };
    void ApplyTouches();

    struct AxisKeys {
        std::string negative, positive, negativeArrow, positiveArrow;
    };
    AxisKeys* AxisNamed(std::string_view axis);

    PressStates keys_;
    Gamepad pad_;
    AxisKeys horizontal_{"a", "d", "left", "right"};
    AxisKeys vertical_{"s", "w", "down", "up"};
    Vec2 joystick_{0.0f};
    std::vector<TouchEvent> touchQueue_;
    std::vector<Touch> touches_;  // every finger on the screen, in the order they came down
    bool multiTouch_ = false;
};

}  // namespace qv
