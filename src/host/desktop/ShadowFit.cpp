#include "host/desktop/ShadowFit.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace qv {
namespace {

glm::mat4 LightRotation(const Vec3& direction) {
    const Vec3 dir = glm::normalize(direction);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    return glm::lookAt(Vec3(0.0f), dir, up);
}

}  // namespace

ShadowView FitShadow(const glm::mat4& cameraViewProjection, const Vec3& lightDirection, int mapSize,
                     float reachTowardLight) {
    const glm::mat4 light = LightRotation(lightDirection);
    const glm::mat4 toLight = light * glm::inverse(cameraViewProjection);
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        const glm::vec4 p = toLight * ndc;
        const Vec3 corner = Vec3(p) / p.w;
        lo = glm::min(lo, corner);
        hi = glm::max(hi, corner);
    }
    // A square of a size rounded up to whole units, placed on the texel grid.
    const float size = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 1.0f);
    const float texel = size / static_cast<float>(mapSize);
    const Vec2 centre = glm::floor((Vec2(lo) + Vec2(hi)) * 0.5f / texel) * texel;
    const float half = size * 0.5f;
    // Light space looks down -Z: depth is -z, the light's side has the smaller depth.
    const glm::mat4 ortho = glm::ortho(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                                       -hi.z - reachTowardLight, -lo.z + 1.0f);
    return {ortho * light, texel};
}

}  // namespace qv
