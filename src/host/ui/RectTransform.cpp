/*
 * Works out a UI object's screen rectangle from its parent's, and lists the layout fields for the
 * class description.
 */
#include "host/ui/RectTransform.h"

namespace qv {

UiRect RectTransform::Place(const UiRect& parent, float scale) const {
    const Vec2 origin(parent.x, parent.y);
    const Vec2 extent(parent.width, parent.height);
    const Vec2 anchorLow = origin + anchorMin * extent;
    const Vec2 anchorHigh = origin + anchorMax * extent;
    // The object's local scale stretches the rectangle about its pivot (a button's pop).
    const Vec3 stretch = transform().localScale();
    // The stretch multiplies the anchored span as well as sizeDelta. With default fields in a 1280
    // by 720 parent, scale 1 and stretch 1.2, the size is 120, the pivot stays at (640, 360) and
    // the corner is (580, 300).
    const Vec2 size = (anchorHigh - anchorLow + sizeDelta * scale) * Vec2(stretch.x, stretch.y);
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition * scale;
    const Vec2 corner = pivotAt - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

void RectTransform::Describe(ClassInfo<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace qv
