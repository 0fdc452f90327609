#pragma once
// What the on-screen UI asks the renderer to draw in one frame: textured or plain quads in
// screen pixels (origin bottom left), back to front. The UI layer makes the images (text
// rasterised on the CPU, sprites' pictures drawn procedurally, plain white for solid quads);
// the renderer only uploads and draws them.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Math.h"

namespace qv {

// An RGBA8 image, rows from the top. `version` moves on when the pixels change, so the renderer
// can keep one texture per image and upload again only then.
struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 0;
};

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, bottom left corner and size
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

struct UiQuad {
    UiRect rect;
    glm::vec4 color{1.0f};                     // multiplies the image; alpha included
    std::shared_ptr<const UiImage> image;      // null: a solid quad of `color`
    UiRect uv{0, 0, 1, 1};                     // part of the image, 0..1 from the bottom left
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace qv
