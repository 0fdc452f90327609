/*
 * Turns a drag into a deflection stored in the current Input, then reads it back each frame to
 * place the knob and fade the images. Since Update works from the stored value, a deflection set
 * by another source moves the knob too.
 */
#include "host/input/VirtualJoystick.h"

#include "host/input/Input.h"
#include "host/ui/RectTransform.h"

namespace qv {

float VirtualJoystick::Horizontal() const { return Input::joystick().x; }
float VirtualJoystick::Vertical() const { return Input::joystick().y; }

void VirtualJoystick::Drag(Vec2 offset) {
    held_ = true;
    // With radius 80, an offset of 40 pixels gives 2.5; one of 120 gives 7.5, which the next line
    // cuts to 5 in the same direction.
    Vec2 d = radius > 0.0f ? offset / radius * kFullDeflection : Vec2(0.0f);
    if (glm::length(d) > kFullDeflection) d = glm::normalize(d) * kFullDeflection;
    Input::current().SetJoystick(d);
}

void VirtualJoystick::Release() {
    held_ = false;
    Input::current().SetJoystick(Vec2(0.0f));
}

void VirtualJoystick::Start() {
    // The images' own opacities must be recorded before the first fade overwrites them.
    FindImages(gameObject());
    ShowTouched(false);
}

void VirtualJoystick::FindImages(GameObject& under) {
    if (Image* image = under.GetComponent<Image>()) images_.push_back({image, image->color.a});
    for (GameObject* child : under.children()) FindImages(*child);
}

void VirtualJoystick::ShowTouched(bool touched) {
    for (const Faded& f : images_)
        if (Image* image = f.image.get()) image->color.a = touched ? f.alpha : f.alpha * idleAlpha;
}

void VirtualJoystick::Update() {
    ShowTouched(held_ || Input::joystick() != Vec2(0.0f));
    GameObject* k = knob.get();
    auto* rect = k ? k->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    Vec2 d = Input::joystick() / kFullDeflection;
    // Input stores deflections unclamped, so this keeps the knob within the radius whatever set
    // them.
    if (glm::length(d) > 1.0f) d = glm::normalize(d);
    rect->anchoredPosition = d * radius;
}

void VirtualJoystick::Describe(ClassInfo<VirtualJoystick>& c) {
    c.field("radius", &VirtualJoystick::radius)
        .field("knob", &VirtualJoystick::knob)
        .field("idleAlpha", &VirtualJoystick::idleAlpha)
        .op("Horizontal", &VirtualJoystick::Horizontal)
        .op("Vertical", &VirtualJoystick::Vertical)
        .op("Drag", &VirtualJoystick::Drag)
        .op("Release", &VirtualJoystick::Release);
}

}  // namespace qv
