#include "host/ui/Image.h"

#include <algorithm>

namespace qv {

std::optional<UiQuad> Image::QuadFor(const UiRect& rect) const {
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return std::nullopt;
    UiQuad q;
    q.rect = rect;
    q.color = color;
    if (fillMethod == FillMethod::Horizontal) {
        q.rect.width *= fill;
        q.uv.width = fill;
    } else {
        q.rect.height *= fill;
        q.uv.height = fill;
    }
    return q;
}

void Image::Describe(ClassInfo<Image>& c) {
    RegisterEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
    c.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("raycastTarget", &Image::raycastTarget);
}

}  // namespace qv
