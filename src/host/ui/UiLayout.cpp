/*
 * Computes the screen rectangles of the shown UI afresh on each call, keeping nothing between
 * calls. The shown canvases are gathered and sorted, given a rectangle and a scale, and moved
 * apart where they give way. Only then does LayOutUi walk down each canvas's children, because
 * their rectangles derive from the canvas's final place. The resulting order matters to callers:
 * later elements lie in front.
 */
#include "host/ui/UiLayout.h"

#include <algorithm>

#include "host/core/Engine.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace qv {
namespace {

// A disabled canvas does not count, so its object is laid out as an ordinary child of the outer
// canvas.
bool HasOwnCanvas(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->enabled();
}

std::vector<Canvas*> ShownCanvases() {
    std::vector<Canvas*> canvases;
    for (Component* c : Engine::current().componentsOfClass(ClassKey<Canvas>())) {
        Canvas* canvas = static_cast<Canvas*>(c);
        if (canvas && !canvas->isDestroying() && canvas->isActiveAndEnabled() && !canvas->gameObject().isDestroying())
            canvases.push_back(canvas);
    }
    // A stable sort, so canvases of equal order keep the order in which the engine lists them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

bool ScaledToNothing(const GameObject& o) {
    const Vec3 s = o.transform().localScale();
    return s.x == 0.0f || s.y == 0.0f;
}

void LayOutChildren(const UiElement& parent, std::vector<UiElement>& out) {
    for (GameObject* child : parent.object->children()) {
        if (!child->activeInHierarchy() || child->isDestroying() || HasOwnCanvas(*child)) continue;
        if (ScaledToNothing(*child)) continue;  // folded away, with all it holds
        const RectTransform* rt = child->GetComponent<RectTransform>();
        // Without a RectTransform a child takes its parent's whole rectangle. The element is a
        // local copy, not a reference into `out`, because the recursion grows `out` and may move
        // its contents.
        const UiElement element{child, rt ? rt->Place(parent.rect, parent.scale) : parent.rect, parent.scale};
        out.push_back(element);
        LayOutChildren(element, out);
    }
}

constexpr float kGiveWayGap = 4.0f;  // canvas pixels between a canvas and what it gave way to

struct PlacedCanvas {
    const Canvas* canvas = nullptr;
    UiElement root;
};

bool Overlap(const UiRect& a, const UiRect& b) {
    if (a.width <= 0.0f || a.height <= 0.0f || b.width <= 0.0f || b.height <= 0.0f) return false;
    // Strict comparisons: rectangles that merely touch do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool InWorld(const Canvas& c) { return c.renderMode == CanvasRenderMode::WorldSpace; }

// Highest order first, so what a canvas gives way to has its place already. Each move lifts the
// canvas above what it covered, so it never comes back to it and the moving ends.
void GiveWay(std::vector<PlacedCanvas>& placed) {
    for (auto self = placed.rbegin(); self != placed.rend(); ++self) {
        if (!self->canvas->giveWay || !InWorld(*self->canvas)) continue;
        UiRect& rect = self->root.rect;
        for (bool moved = true; moved;) {
            moved = false;
            for (const PlacedCanvas& other : placed) {
                // Only a strictly higher order counts, so canvases of equal order do not push each
                // other.
                if (!InWorld(*other.canvas) || other.canvas->sortingOrder <= self->canvas->sortingOrder) continue;
                if (!Overlap(rect, other.root.rect)) continue;
                // At scale 1.5, a canvas covering one with y 110 and height 30 moves to y 110 + 30
                // + 6 = 146. The new place may cover another canvas, hence the repeat.
                rect.y = other.root.rect.y + other.root.rect.height + kGiveWayGap * self->root.scale;
                moved = true;
            }
        }
    }
}

std::vector<PlacedCanvas> PlaceCanvases(Vec2 screenSize) {
    std::vector<PlacedCanvas> placed;
    const float scale = Canvas::ScaleFor(screenSize);
    for (Canvas* canvas : ShownCanvases()) {
        if (ScaledToNothing(canvas->gameObject())) continue;
        const std::optional<UiRect> rect = canvas->ScreenRect(screenSize);
        const bool grows = !InWorld(*canvas) && canvas->followScreenScale;
        // On a screen 1080 pixels high the scale is 1.5; with a player's scale of 1.2 a following
        // canvas gets 1.8. Its rectangle is still the full screen: only the offsets and sizes laid
        // out inside it grow.
        const float own = grows ? scale * Canvas::screenScale() : scale;
        if (rect) placed.push_back({canvas, UiElement{&canvas->gameObject(), *rect, own}});
    }
    GiveWay(placed);
    return placed;
}

}  // namespace

std::vector<UiElement> LayOutUi(Vec2 screenSize) {
    std::vector<UiElement> out;
    if (!Engine::exists()) return out;
    for (const PlacedCanvas& p : PlaceCanvases(screenSize)) {
        out.push_back(p.root);
        LayOutChildren(p.root, out);
    }
    return out;
}

std::optional<UiElement> FindUiElement(const GameObject& object, Vec2 screenSize) {
    // Lays out everything, since the object's place can depend on canvases that others give way
    // to.
    for (const UiElement& e : LayOutUi(screenSize))
        if (e.object == &object) return e;
    return std::nullopt;
}

}  // namespace qv
