#pragma once
// A coloured quad filling its object's rectangle, or part of it: `fillAmount` keeps that share
// of the rectangle (and of the picture), from the left (Horizontal) or the bottom (Vertical),
// as progress and life bars need. `sprite` names a picture: "circle" is a round disc filling
// the rectangle, drawn here with a smooth edge; other names are still plain quads. A
// `raycastTarget` image stops pointer presses from reaching the game behind it.
#include <memory>
#include <optional>
#include <string>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/ui/UiDrawList.h"

namespace qv {

enum class FillMethod { Horizontal, Vertical };

class Image final : public Component {
public:
    glm::vec4 color{1.0f};
    std::string sprite;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool raycastTarget = false;

    // The quad for a rectangle, cut by the fill; nothing when nothing of it shows.
    std::optional<UiQuad> QuadFor(const UiRect& rect) const;

    static void Describe(ClassInfo<Image>& c);

    // The picture a sprite name stands for; null for a plain quad.
    static std::shared_ptr<const UiImage> Picture(const std::string& sprite);
};

}  // namespace qv
