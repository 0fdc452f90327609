#pragma once
// The scene's sun: a directional light shining along its object's forward (+Z), with the
// ambient light that fills the shadows. The desktop renderer uses the first active one; with
// none it lights the scene from high up, slanting to +X and +Z, with these defaults.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class Light final : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    glm::vec4 ambientColor{0.5f, 0.53f, 0.6f, 1.0f};  // light from the sky; the ground bounces less
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0: shadows not drawn, 1: only ambient light in them

    // The first active light; null if there is none.
    static Light* main();
    // The direction the light travels in, in world space (unit length).
    Vec3 direction() const;

    static void Describe(ClassInfo<Light>& c);
};

}  // namespace qv
