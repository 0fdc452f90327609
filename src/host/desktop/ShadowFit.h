#pragma once
// Where the sun's shadow map looks: an orthographic box along the light that holds what the
// camera sees up to `distance`, reaching back toward the light for casters just out of view.
// The box keeps its size while the camera only moves and steps by whole shadow-map texels, so
// shadow edges do not crawl as the camera follows the hero.
#include "host/core/Math.h"

namespace qv {

struct ShadowView {
    glm::mat4 viewProjection{1.0f};  // world -> the shadow map's clip space
    float texelWorldSize = 0.0f;     // one shadow-map texel across, in world units
};

// `cameraViewProjection` must be built with its far plane at the shadow distance.
ShadowView FitShadow(const glm::mat4& cameraViewProjection, const Vec3& lightDirection, int mapSize,
                     float reachTowardLight);

}  // namespace qv
