#pragma once
// The on-screen joystick. Its deflection is on the scale the hero reads: a length of 5 is full
// speed. A drag on the control (desktop face) or the console's `joystick H V` sets it. Until it
// is touched or deflected, its images (its own and those under it) show at `idleAlpha` of their
// opacity.
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/ui/Image.h"

namespace qv {

class VirtualJoystick final : public Component {
public:
    static constexpr float kFullDeflection = 5.0f;

    float radius = 80.0f;  // screen pixels from the centre to full deflection
    Ref<GameObject> knob;  // shown where the stick is (its anchored position), if set
    float idleAlpha = 1.0f;

    float Horizontal() const;
    float Vertical() const;
    // A drag `offset` pixels from the control's centre; beyond the radius it stays at full deflection.
    void Drag(Vec2 offset);
    void Release();

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<VirtualJoystick>& c);

private:
    struct Faded {
        Ref<Image> image;
        float alpha = 1.0f;  // its own
    };
    void FindImages(GameObject& under);
    void ShowTouched(bool touched);

    bool held_ = false;  // between a drag and its release
    std::vector<Faded> images_;
};

}  // namespace qv
