#pragma once
// The on-screen UI for a face: each frame it lays the canvases out for the screen and turns them
// into the quads the renderer draws over the 3D view, and it takes the pointer. A press on a
// button followed by a release on the same button clicks it; a press on the joystick drags it
// until the release. Only the topmost button, joystick or raycastTarget image under the pointer
// takes a press. Screen positions are pixels from the bottom left.
#include <optional>

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/input/VirtualJoystick.h"
#include "host/ui/Button.h"
#include "host/ui/TextRasteriser.h"
#include "host/ui/UiDrawList.h"

namespace qv {

struct UiElement;

enum class PointerPhase { Down, Move, Up };

class UiSystem {
public:
    // The one the faces use.
    static UiSystem& current();

    // The quads of every shown canvas, back to front; valid until the next Build.
    const UiDrawList& Build(Vec2 screenSize);
    // Whether the UI took the event; events it did not take belong to the game.
    bool HandlePointer(PointerPhase phase, Vec2 position, Vec2 screenSize);

    // Where an object of a shown canvas lies on the screen; empty when it is not shown.
    std::optional<UiRect> ScreenRect(const GameObject& object, Vec2 screenSize) const;
    TextRasteriser& text() { return text_; }
    // The screen the UI was last laid out for; the headless one until a face draws.
    Vec2 screenSize() const { return screenSize_; }

private:
    struct Target {
        GameObject* object = nullptr;
        Button* button = nullptr;
        VirtualJoystick* joystick = nullptr;
    };
    Target TargetAt(Vec2 position, Vec2 screenSize) const;
    bool Press(Vec2 position, Vec2 screenSize);
    bool Lift(Vec2 position, Vec2 screenSize);
    void Steer(Vec2 position, Vec2 screenSize);
    void EndGesture();
    void AddText(const UiElement& element);

    UiDrawList list_;
    Vec2 screenSize_{1280.0f, 720.0f};
    TextRasteriser text_;
    bool holding_ = false;  // a press the UI took, until its release
    Ref<Button> pressed_;
    Ref<VirtualJoystick> dragging_;
};

}  // namespace qv
