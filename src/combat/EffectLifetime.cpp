/*
 * Takes the object's scale at Start as the full size, shrinks it and schedules the removal, after
 * which Update grows it back linearly with age.
 */
#include "combat/EffectLifetime.h"

#include <algorithm>

#include "host/core/Engine.h"
#include "host/core/Time.h"

namespace qv {

void EffectLifetime::Start() {
    fullScale_ = transform().localScale();
    transform().SetLocalScale(fullScale_ * startScale);
    Destroy(&gameObject(), lifetime);
}

void EffectLifetime::Update() {
    age += Time::deltaTime();
    // At age 0.3 of 0.6, t is 0.5, so a startScale of 0.5 gives 0.75 of the full size. A lifetime
    // of 0 avoids the division and shows full size.
    const float t = lifetime > 0.0f ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
    transform().SetLocalScale(fullScale_ * (startScale + (1.0f - startScale) * t));
}

void EffectLifetime::Describe(ClassInfo<EffectLifetime>& c) {
    using E = EffectLifetime;
    c.field("lifetime", &E::lifetime).field("startScale", &E::startScale).field("age", &E::age);
}

}  // namespace qv
