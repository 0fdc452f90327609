#pragma once
// The scene's camera. It looks along its object's forward (+Z) with +Y up; the view matrix
// turns that into the renderer's convention (looking down -Z), which also keeps +X on the right.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    glm::vec4 backgroundColor{0.42f, 0.66f, 0.86f, 1.0f};

    // The active camera tagged "MainCamera", or else the first active camera; null if none.
    static Camera* main();

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // Screen pixels from the bottom left of a screen of `screenSize`; z is the distance in front
    // of the camera (negative: behind it).
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;

    static void Describe(ClassInfo<Camera>& c);
};

}  // namespace qv
