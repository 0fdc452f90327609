#pragma once
// Sinks a dead enemy a little into the ground, then removes it.
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class AppearAnimator final : public Component {
public:
    static constexpr int kSinkSteps = 11;
    static constexpr float kSinkStep = 0.0005f;      // units lowered per step
    static constexpr double kSinkStepTime = 0.1;     // seconds between steps

    void Disappear();
    void Disappear(float sleepT);

    Routine Sleep(float t);
    Routine AnimDisappear();

    static void Describe(ClassInfo<AppearAnimator>& c);
};

}  // namespace qv
