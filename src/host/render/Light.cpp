/*
 * Finds the first active light among the engine's components and derives its direction from its
 * object's transform.
 */
#include "host/render/Light.h"

#include "host/core/Engine.h"

namespace qv {

Light* Light::main() {
    for (Component* c : Engine::current().components()) {
        // A component of another class gives null here and is passed over, as are lights being
        // destroyed or inactive.
        Light* light = GameObject::As<Light>(c);
        if (light && !light->isDestroying() && light->isActiveAndEnabled()) return light;
    }
    return nullptr;
}

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void Light::Describe(ClassInfo<Light>& c) {
    c.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambientColor", &Light::ambientColor)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace qv
