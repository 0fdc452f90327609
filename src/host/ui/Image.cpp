/*
 * Turns an image component into at most one quad for the renderer. QuadFor takes the rectangle it
 * is given, cuts it and the picture by the same fill, and asks Picture for the shared disc or
 * null. The disc is drawn once on the CPU, at the first request, and its pixels stay as they are
 * from then on.
 */
#include "host/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv {
namespace {

constexpr int kCircleSize = 128;

// A white disc on transparent ground; its edge fades over about a texel, so it stays smooth
// however large it is drawn.
std::shared_ptr<const UiImage> MakeCircle() {
    auto image = std::make_shared<UiImage>();
    image->width = image->height = kCircleSize;
    image->rgba.resize(static_cast<std::size_t>(kCircleSize) * kCircleSize * 4);
    const float radius = kCircleSize * 0.5f;
    for (int y = 0; y < kCircleSize; ++y)
        for (int x = 0; x < kCircleSize; ++x) {
            // Offsets run from the disc's centre to the texel's centre, hence the half. At x 127,
            // y 63 the distance is about 63.5, so `inside` is about 0.498 and alpha 127; a corner
            // texel gets 0.
            const float dx = static_cast<float>(x) + 0.5f - radius, dy = static_cast<float>(y) + 0.5f - radius;
            const float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* texel = &image->rgba[(static_cast<std::size_t>(y) * kCircleSize + x) * 4];
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = static_cast<std::uint8_t>(std::lround(inside * 255.0f));
        }
    image->version = 1;
    return image;
}

}  // namespace

std::shared_ptr<const UiImage> Image::Picture(const std::string& sprite) {
    static const std::shared_ptr<const UiImage> circle = MakeCircle();
    return sprite == "circle" ? circle : nullptr;
}

std::optional<UiQuad> Image::QuadFor(const UiRect& rect) const {
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return std::nullopt;
    UiQuad q;
    q.rect = rect;
    q.color = color;
    q.image = Picture(sprite);
    if (fillMethod == FillMethod::Horizontal) {
        // The uv shrinks with the rectangle, so the picture is cut and not squeezed: a 200-pixel
        // bar at 0.25 is 50 pixels wide and shows the left quarter.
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
