#pragma once
// Where every UI object shown this frame lies on the screen, in drawing order: canvases by
// sortingOrder (ties in creation order), and within a canvas each object before its children,
// siblings in order. Inactive objects and everything under them are left out. A canvas nested
// in another one is laid out as a canvas of its own, not as part of the outer one. World-space
// canvases that give way are moved before anything is laid out in them.
#include <optional>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/ui/UiDrawList.h"

namespace qv {

struct UiElement {
    GameObject* object = nullptr;
    UiRect rect;         // screen pixels, from the bottom left
    float scale = 1.0f;  // screen pixels per canvas pixel
};

std::vector<UiElement> LayOutUi(Vec2 screenSize);
// The one element for `object`; empty when it is not shown.
std::optional<UiElement> FindUiElement(const GameObject& object, Vec2 screenSize);

}  // namespace qv
