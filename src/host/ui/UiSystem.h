#pragma once
// The on-screen UI for a face: each frame it lays the canvases out for the screen and turns them
// into the quads the renderer draws over the 3D view, and it takes the pointer. A press on a
// button followed by a release on the same button clicks it; a press on the joystick drags it
// until the release. Only the topmost button, joystick or raycastTarget image under the pointer
// takes a press. Screen positions are pixels from the bottom left.
#include <optional>
#include <string>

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
    // Why a player could not press the button on `object` now: it is inactive or not
    // interactable, on no shown canvas, or off the screen. Empty when a press would reach it. The
    // console's `click` and the game controller's focus both ask before they press.
    std::string WhyNotPressable(const GameObject& object, Vec2 screenSize) const;
    static bool OnScreen(const UiRect& rect, Vec2 screenSize);
    // The button a press at `position` would reach: the topmost target there, if it is a button.
    Button* ButtonAt(Vec2 position, Vec2 screenSize) const { return TargetAt(position, screenSize).button; }
    // The screen the last frame's UI was drawn for: 1280 x 720 until a face draws it.
    Vec2 screenSize() const { return screenSize_; }
    TextRasteriser& text() { return text_; }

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
