#include "ui/AppearAnimator.h"

#include "host/core/Engine.h"
#include "host/navigation/NavAgent.h"
#include "host/physics/Rigidbody.h"

namespace qv {

void AppearAnimator::Disappear() { StartRoutine(AnimDisappear()); }

void AppearAnimator::Disappear(float sleepT) { StartRoutine(Sleep(sleepT)); }

Routine AppearAnimator::Sleep(float t) {
    co_await WaitSeconds{t};
    StartRoutine(AnimDisappear());
}

Routine AppearAnimator::AnimDisappear() {
    // The body must neither fall nor walk while it sinks.
    if (auto* body = gameObject().GetComponent<Rigidbody>()) Destroy(body);
    if (auto* agent = gameObject().GetComponent<NavAgent>()) agent->SetEnabled(false);
    for (int i = 0; i < kSinkSteps; ++i) {
        transform().Translate(Vec3(0.0f, -kSinkStep, 0.0f));
        co_await WaitSeconds{kSinkStepTime};
    }
    // The animated object is a part of the enemy; the enemy as a whole goes. A bare object
    // (no parent) goes itself.
    GameObject* enemy = gameObject().parent();
    Destroy(enemy ? enemy : &gameObject());
}

void AppearAnimator::Describe(ClassInfo<AppearAnimator>& c) {
    c.op("Disappear", static_cast<void (AppearAnimator::*)()>(&AppearAnimator::Disappear))
        .op("Disappear", static_cast<void (AppearAnimator::*)(float)>(&AppearAnimator::Disappear));
}

}  // namespace qv
