#pragma once
// What the on-screen UI needs from whichever face runs: the screen's size in pixels, and two
// hooks the desktop face calls. Headless, the size is a fixed 1280 x 720 and the hooks are
// never called, so the UI lays itself out the same way in both faces.
//
//   Screen::SetUiProvider(...)      the renderer asks it for the frame's UiDrawList after the
//                                   scene is drawn and draws it on top, alpha blended;
//   Screen::SetPointerHandler(...)  the desktop face offers every mouse and touch event to it
//                                   first; a finger whose press it claims (returns true) goes to
//                                   the UI only, never to Input.
// Clear a hook (pass {}) before whatever it refers to goes away.
#include <functional>

#include "host/core/Math.h"
#include "host/input/Input.h"
#include "host/ui/UiDrawList.h"

namespace qv {

struct PointerEvent {
    int fingerId = 0;  // the mouse is finger 0
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};  // pixels from the bottom left, as Input's touches
};

class Screen {
public:
    static inline const Vec2 kDefaultSize{1280.0f, 720.0f};

    // Drawable pixels (more than the window's size on a high-density display).
    static Vec2 size();
    static void SetSize(Vec2 pixels);  // the desktop face, when the window changes

    using UiProvider = std::function<const UiDrawList&(Vec2 screenSize)>;
    static void SetUiProvider(UiProvider provider);
    static const UiProvider& uiProvider();

    using PointerHandler = std::function<bool(const PointerEvent&)>;
    static void SetPointerHandler(PointerHandler handler);
    static const PointerHandler& pointerHandler();
};

}  // namespace qv
