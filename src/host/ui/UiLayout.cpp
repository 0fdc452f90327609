#include "host/ui/UiLayout.h"

#include <algorithm>

#include "host/core/Engine.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace qv {
namespace {

bool HasOwnCanvas(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->enabled();
}

std::vector<Canvas*> ShownCanvases() {
    std::vector<Canvas*> canvases;
    for (Component* c : Engine::current().components()) {
        Canvas* canvas = GameObject::As<Canvas>(c);
        if (canvas && !canvas->isDestroying() && canvas->isActiveAndEnabled() && !canvas->gameObject().isDestroying())
            canvases.push_back(canvas);
    }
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
        const UiElement element{child, rt ? rt->Place(parent.rect, parent.scale) : parent.rect, parent.scale};
        out.push_back(element);
        LayOutChildren(element, out);
    }
}

}  // namespace

std::vector<UiElement> LayOutUi(Vec2 screenSize) {
    std::vector<UiElement> out;
    if (!Engine::exists()) return out;
    const float scale = Canvas::ScaleFor(screenSize);
    for (Canvas* canvas : ShownCanvases()) {
        if (ScaledToNothing(canvas->gameObject())) continue;
        const std::optional<UiRect> rect = canvas->ScreenRect(screenSize);
        if (!rect) continue;
        const UiElement root{&canvas->gameObject(), *rect, scale};
        out.push_back(root);
        LayOutChildren(root, out);
    }
    return out;
}

std::optional<UiElement> FindUiElement(const GameObject& object, Vec2 screenSize) {
    for (const UiElement& e : LayOutUi(screenSize))
        if (e.object == &object) return e;
    return std::nullopt;
}

}  // namespace qv
