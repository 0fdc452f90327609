#pragma once
// Touch diagnostics and a two-finger camera move: it writes the touch count (and a single
// touch's position) into a debug text, moves its own object with one finger and the main camera
// along its view with a pinch.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class InputManager final : public Component {
public:
    Ref<GameObject> testText;
    int isforward = 1;
    Vec2 oposition1{0.0f};
    Vec2 oposition2{0.0f};
    Vec2 m_screenPos{0.0f};

    static bool isEnlarge(Vec2 oP1, Vec2 oP2, Vec2 nP1, Vec2 nP2);

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<InputManager>& c);

private:
    void Write(const std::string& text);
    void OneTouch();
    void TwoTouches();
};

}  // namespace qv
