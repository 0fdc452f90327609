/*
 * Moves the camera object by the keys held each frame, scaled by frame time, and restores a preset
 * local pose on request; the view mode holds back only the movement, so the reset works in LIMIT
 * too.
 */
#include "world/TopDownCamera.h"

#include "host/core/Time.h"
#include "host/input/Input.h"

namespace qv {

void TopDownCamera::Start() { camTrans = &gameObject(); }

void TopDownCamera::Update() {
    if (viewMode != CamViewMode::LIMIT) {
        struct KeyMove {
            const char* key;
            const char* arrow;
            Vec3 direction;  // in the camera's own space
        };
        // Up and down split the step between height and depth, about 0.71 long against 1 sideways:
        // at speed 3 that is roughly 2.1 units a second against 3.
        static const KeyMove moves[] = {{"w", "up", {0.0f, 0.5f, 0.5f}},
                                        {"s", "down", {0.0f, -0.5f, -0.5f}},
                                        {"a", "left", {-1.0f, 0.0f, 0.0f}},
                                        {"d", "right", {1.0f, 0.0f, 0.0f}}};
        Transform& t = transform();
        // Both keys of one row count once, while keys of different rows add up to a diagonal.
        for (const KeyMove& m : moves)
            if (Input::GetKey(m.key) || Input::GetKey(m.arrow))
                t.Translate(t.rotation() * (m.direction * Time::deltaTime() * m_speed));
    }
    if (Input::GetKeyUp("space")) CameraReset();
}

void TopDownCamera::CameraReset() {
    // The pose is relative to the parent.
    transform().SetLocalPosition(_resetTrans);
    transform().SetLocalEulerAngles(_resetAngles);
}

void TopDownCamera::Describe(ClassInfo<TopDownCamera>& c) {
    RegisterEnum<CamViewMode>({{"FREE", CamViewMode::FREE}, {"TOP", CamViewMode::TOP}, {"LIMIT", CamViewMode::LIMIT}});
    c.field("camTrans", &TopDownCamera::camTrans)
        .field("viewMode", &TopDownCamera::viewMode)
        .field("_resetTrans", &TopDownCamera::_resetTrans)
        .field("_resetAngles", &TopDownCamera::_resetAngles)
        .field("m_speed", &TopDownCamera::m_speed)
        .op("CameraReset", &TopDownCamera::CameraReset);
}

}  // namespace qv
