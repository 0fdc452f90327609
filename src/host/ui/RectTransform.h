#pragma once
// The layout rectangle of a UI object inside its parent's rectangle. The anchors mark a part of
// the parent (0..1 each way, from the bottom left); the rectangle is that part grown by
// `sizeDelta`, with its `pivot` point placed `anchoredPosition` away from the matching point of
// the anchors. Distances are canvas pixels (screen pixels at the 720-pixel-high reference).
// The object's local scale (x, y) stretches the rectangle about its pivot; the object's position
// plays no part.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/ui/UiDrawList.h"

namespace qv {

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    // This rectangle in screen pixels, inside `parent` (screen pixels), with canvas pixels
    // `scale` screen pixels long.
    UiRect Place(const UiRect& parent, float scale) const;

    static void Describe(ClassInfo<RectTransform>& c);
};

}  // namespace qv
