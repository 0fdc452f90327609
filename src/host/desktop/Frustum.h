#pragma once
// What a view (the camera's, or the sun's shadow box) takes in, as six planes, so parts outside
// it are not sent to the GPU at all: the software rasteriser shades every vertex it is given.
#include <array>
#include <cstddef>
#include <vector>

#include "host/core/Math.h"
#include "host/desktop/SceneBatch.h"
#include "host/render/MeshRenderer.h"

namespace qv {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // Whether any of the sphere may be in view.
    bool Sees(const Vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;  // inside: dot(plane.xyz, p) + plane.w >= 0
};

// Appends the instances [first, last) of `from` that `frustum` sees to `to`; returns how many.
std::size_t AppendVisible(const std::vector<PartInstance>& from, std::size_t first, std::size_t last,
                          PrimitiveShape shape, const Frustum& frustum, std::vector<PartInstance>& to);

}  // namespace qv
