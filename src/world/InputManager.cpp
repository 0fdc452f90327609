/*
 * Turns touches into movement each frame: one finger shifts this component's own object, two
 * fingers move the main camera along its view direction. Update picks the gesture by touch count
 * and writes a status line to the optional test label. The two-finger positions kept between
 * frames tell spreading from pinching.
 */
#include "world/InputManager.h"

#include <cmath>
#include <cstdio>

#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/ui/Text.h"

namespace qv {

namespace {

std::string VectorText(Vec2 v) {
    // Longer text is cut to fit the buffer, never written past it.
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
}

}  // namespace

// True when the fingers moved apart: from 100 to 120 units is an enlargement, while an equal
// distance is not.
bool InputManager::isEnlarge(Vec2 oP1, Vec2 oP2, Vec2 nP1, Vec2 nP2) {
    return glm::distance(nP1, nP2) > glm::distance(oP1, oP2);
}

void InputManager::Start() { Input::SetMultiTouchEnabled(true); }

void InputManager::Write(const std::string& text) {
    if (GameObject* go = testText.get())
        if (auto* label = go->GetComponent<Text>()) label->text = text;
}

void InputManager::Update() {
    const int touches = Input::touchCount();
    Write("Input.touchCount=" + std::to_string(touches));
    if (touches == 0) return;
    // Three or more fingers are handled as two; the extra ones are ignored.
    if (touches == 1) OneTouch();
    else TwoTouches();
}

void InputManager::OneTouch() {
    const Touch touch = Input::GetTouch(0);
    const std::string where = VectorText(touch.position);
    Log::Info(where);
    Write(where);
    if (touch.phase == TouchPhase::Began) m_screenPos = touch.position;
    if (touch.phase == TouchPhase::Moved) {
        const float dt = Time::deltaTime();
        Transform& t = transform();
        // The drag is turned by the object's rotation first, so it follows the object's own axes
        // rather than the world's.
        t.Translate(t.rotation() * Vec3(touch.deltaPosition.x * dt, touch.deltaPosition.y * dt, 0.0f));
    }
}

void InputManager::TwoTouches() {
    Camera* camera = Camera::main();
    Vec2 moved(0.0f);
    for (int i = 0; i < 2; ++i) {
        const Touch touch = Input::GetTouch(i);
        // A lifted finger ends the handling for this frame and leaves the stored positions alone.
        if (touch.phase == TouchPhase::Ended) return;
        if (touch.phase == TouchPhase::Moved) {
            moved += touch.deltaPosition;
            if (i == 1) {
                const Vec2 first = Input::GetTouch(0).position;
                // The comparison must come before the stored positions are replaced, or old and
                // new would be equal and the answer always -1.
                isforward = isEnlarge(oposition1, oposition2, first, touch.position) ? 1 : -1;
                oposition1 = first;
                oposition2 = touch.position;
            }
        }
        if (camera) {
            Transform& t = camera->transform();
            // The length adds both axes without their signs, so a drag of (3, -4) counts as 7 and
            // `isforward` alone decides the direction.
            t.Translate(t.forward() * (static_cast<float>(isforward) * Time::deltaTime() *
                                       (std::fabs(moved.x) + std::fabs(moved.y))));
        }
    }
}

void InputManager::Describe(ClassInfo<InputManager>& c) {
    c.field("testText", &InputManager::testText)
        .field("isforward", &InputManager::isforward)
        .field("oposition1", &InputManager::oposition1)
        .field("oposition2", &InputManager::oposition2)
        .field("m_screenPos", &InputManager::m_screenPos);
}

}  // namespace qv
