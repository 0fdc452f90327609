/*
 * Picks the active camera and turns world positions into view, clip and screen coordinates. Screen
 * projection runs through the same view and projection matrices that callers can ask for.
 */
#include "host/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/Engine.h"

namespace qv {

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Component* c : Engine::current().componentsOfClass(ClassKey<Camera>())) {
        if (!c) continue;  // destroyed this frame
        Camera* cam = static_cast<Camera*>(c);
        if (!cam || cam->isDestroying() || !cam->isActiveAndEnabled()) continue;
        if (cam->gameObject().CompareTag("MainCamera")) return cam;
        // Remembered only as a fallback: the search goes on, as a tagged camera may come later.
        if (!first) first = cam;
    }
    return first;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Built from rotation and position alone, so the object's scale does not stretch the view.
    // After the flip, a point 5 units ahead has z = -5.
    glm::mat4 world = glm::mat4_cast(t.rotation());
    world[3] = glm::vec4(t.position(), 1.0f);
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(screenSize.x / std::max(1.0f, screenSize.y)) * eye;
    // Keeps the division finite for points level with the camera, where w is 0.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, -eye.z};
}

void Camera::Describe(ClassInfo<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace qv
