#pragma once
// The root of a piece of on-screen UI. A screen-space canvas covers the screen; one pixel of it
// is screen height / 720 screen pixels, so the layout keeps its proportions at any height. A
// world-space canvas hangs at a point of the world (its object's position plus `worldOffset`) as
// the main camera sees it, at the same scale, so labels and bars follow their objects; it is
// hidden while that point is behind the camera. Canvases draw in `sortingOrder`, lowest first.
// A world-space canvas that `giveWay`s slides up the screen just clear of the shown world-space
// canvases of a higher sortingOrder it would cover, so a label keeps off a carrier's display.
#include <optional>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/ui/UiDrawList.h"

namespace qv {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas final : public Component {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;
    Vec3 worldOffset{0.0f};  // world units, world-space canvases only
    bool giveWay = false;    // world-space canvases only
    bool followScreenScale = true;  // screen-space: grows with the player's UI scale (a panel that must always fit does not)

    // Screen pixels per canvas pixel on a screen of `screenSize`.
    static float ScaleFor(Vec2 screenSize);
    // The player's enlargement of the screen-space canvases that follow it (1 is none): each
    // rectangle keeps its anchors and grows about them, its offsets and size multiplied.
    // World-space canvases keep their size. Values outside 0.5 to 2 are refused (false, nothing changed).
    static bool SetScreenScale(float factor);
    static float screenScale();
    // The canvas's own rectangle in screen pixels; empty when it is not on screen now.
    std::optional<UiRect> ScreenRect(Vec2 screenSize) const;

    static void Describe(ClassInfo<Canvas>& c);

private:
    std::optional<UiRect> WorldRect(Vec2 screenSize) const;
};

}  // namespace qv
