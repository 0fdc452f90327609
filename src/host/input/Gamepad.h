#pragma once
// A game controller as the game reads it: the left stick and the buttons A, B, Start, the two
// shoulder buttons and the d-pad. The desktop's controllers (or the console's `pad`) queue
// events; Input applies them in the input phase with the keys. The stick reads 0 inside the dead
// zone and is never longer than 1 (x to the right, y up); a button pressed reads as pressed for
// exactly that frame. Until a controller is plugged in or a script uses the pad, it is not
// connected and reads as released.
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Math.h"
#include "host/input/PressStates.h"

namespace qv {

enum class PadButton { A, B, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };

class Gamepad {
public:
    static constexpr float kDeadZone = 0.15f;

    // The console's names: a b start lb rb dup ddown dleft dright.
    static std::optional<PadButton> ButtonNamed(std::string_view name);
    static std::string_view NameOf(PadButton button);
    static const char* ButtonNames() { return "a b start lb rb dup ddown dleft dright"; }

    bool connected() const { return connected_; }
    Vec2 stick() const { return stick_; }
    bool GetButton(PadButton b) const { return buttons_.held(NameOf(b)); }
    bool GetButtonDown(PadButton b) const { return buttons_.down(NameOf(b)); }
    bool GetButtonUp(PadButton b) const { return buttons_.up(NameOf(b)); }

    // Sources. A stick position's axes are -1..1 each; it takes effect at the next input phase.
    void SetConnected(bool connected) { connected_ = connected; }
    void QueueStick(Vec2 position) { queuedStick_ = position; }
    void QueueButtonDown(PadButton b) { buttons_.QueueDown(NameOf(b)); }
    void QueueButtonUp(PadButton b) { buttons_.QueueUp(NameOf(b)); }
    void QueueButtonPress(PadButton b) { buttons_.QueuePress(NameOf(b)); }
    // The controller is gone or the window lost it: every button lets go, the stick centres.
    void ReleaseAll();

    void Apply();

    // A stick position as the game reads it: 0 inside the dead zone, at most 1 long.
    static Vec2 WithDeadZone(Vec2 position);

private:
    PressStates buttons_;
    Vec2 queuedStick_{0.0f};
    Vec2 stick_{0.0f};
    bool connected_ = false;
};

}  // namespace qv
