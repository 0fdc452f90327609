#pragma once
// The on-screen joystick. Its deflection is on the scale the hero reads: a length of 5 is full
// speed. A drag on the control (desktop face) or the console's `joystick H V` sets it.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class VirtualJoystick final : public Component {
public:
    static constexpr float kFullDeflection = 5.0f;

    float radius = 80.0f;  // screen pixels from the centre to full deflection
    Ref<GameObject> knob;  // shown where the stick is (its anchored position), if set

    float Horizontal() const;
    float Vertical() const;
    // A drag `offset` pixels from the control's centre; beyond the radius it stays at full deflection.
    void Drag(Vec2 offset);
    void Release();

    void Update() override;

    static void Describe(ClassInfo<VirtualJoystick>& c);
};

}  // namespace qv
