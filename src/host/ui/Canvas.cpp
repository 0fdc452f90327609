#include "host/ui/Canvas.h"

#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"

namespace qv {

namespace {
float screenScaleFactor = 1.0f;
}  // namespace

float Canvas::ScaleFor(Vec2 screenSize) { return screenSize.y / kReferenceHeight; }

bool Canvas::SetScreenScale(float factor) {
    if (!(factor >= 0.5f && factor <= 2.0f)) return false;
    screenScaleFactor = factor;
    return true;
}

float Canvas::screenScale() { return screenScaleFactor; }

std::optional<UiRect> Canvas::ScreenRect(Vec2 screenSize) const {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return std::nullopt;
    if (renderMode == CanvasRenderMode::WorldSpace) return WorldRect(screenSize);
    return UiRect{0.0f, 0.0f, screenSize.x, screenSize.y};
}

// The canvas's RectTransform sets its size and pivot, and its anchoredPosition nudges it on the
// screen; the pivot sits on the projected point.
std::optional<UiRect> Canvas::WorldRect(Vec2 screenSize) const {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Vec3 p = camera->WorldToScreenPoint(transform().position() + worldOffset, screenSize);
    if (p.z < camera->nearClip) return std::nullopt;  // behind the camera, or too close to draw
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return UiRect{p.x, p.y, 0.0f, 0.0f};
    const float scale = ScaleFor(screenSize);
    const Vec3 stretch = transform().localScale();  // a label's pop or fold
    const Vec2 size = rt->sizeDelta * scale * Vec2(stretch.x, stretch.y);
    const Vec2 corner = Vec2(p.x, p.y) + rt->anchoredPosition * scale - rt->pivot * size;
    return UiRect{corner.x, corner.y, size.x, size.y};
}

void Canvas::Describe(ClassInfo<Canvas>& c) {
    RegisterEnum<CanvasRenderMode>(
        {{"ScreenSpace", CanvasRenderMode::ScreenSpace}, {"WorldSpace", CanvasRenderMode::WorldSpace}});
    c.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("worldOffset", &Canvas::worldOffset)
        .field("giveWay", &Canvas::giveWay)
        .field("followScreenScale", &Canvas::followScreenScale);
}

}  // namespace qv
