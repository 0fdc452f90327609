#include "ui/EmphasizeAnimator.h"

#include <algorithm>

#include "host/core/Time.h"

namespace qv {

void EmphasizeAnimator::Act(float targetHightRate) { Act(targetHightRate, kDefaultDuration); }

void EmphasizeAnimator::Act(float targetHightRate, float duration) {
    if (rate.size() >= kMaxQueued) return;
    rate.push_back(targetHightRate);
    durations.push_back(duration);
}

void EmphasizeAnimator::Awake() { oriScale = transform().localScale(); }

// Back from a disable that cut an emphasis short: return to rest and let the queue drain again,
// rather than keep a half-stretched object that never plays another pop.
void EmphasizeAnimator::OnEnable() {
    if (!isPlaying) return;
    transform().SetLocalScale(oriScale);
    isPlaying = false;
}

void EmphasizeAnimator::Update() {
    if (isPlaying || rate.empty()) return;
    isPlaying = true;
    const float nextRate = rate.front();
    const float nextDuration = durations.front();
    rate.erase(rate.begin());
    durations.erase(durations.begin());
    StartRoutine(AnimEmphasize(nextRate, nextDuration));
}

// The host ends routines only when the object goes inactive; a disabled animator must stop too.
void EmphasizeAnimator::OnDisable() { StopAllRoutines(); }

Routine EmphasizeAnimator::AnimEmphasize(float targetHightRate, float duration) {
    const float half = duration * 0.5f;
    const Vec3 from = oriScale;
    Vec3 to = transform().localScale();
    to.y *= targetHightRate;

    // Each phase writes before its timer moves on, so its first frame shows where it starts.
    float timer = 0.0f;
    while (timer < half) {
        transform().SetLocalScale(from + std::clamp(timer / half, 0.0f, 1.0f) * (to - from));
        timer += Time::deltaTime();
        co_await NextFrame{};
    }
    timer = 0.0f;
    while (timer < half) {
        transform().SetLocalScale(to + std::clamp(timer / half, 0.0f, 1.0f) * (from - to));
        timer += Time::deltaTime();
        co_await NextFrame{};
    }
    transform().SetLocalScale(oriScale);
    isPlaying = false;
}

void EmphasizeAnimator::Describe(ClassInfo<EmphasizeAnimator>& c) {
    c.field("oriScale", &EmphasizeAnimator::oriScale)
        .field("isPlaying", &EmphasizeAnimator::isPlaying)
        .field("rate", &EmphasizeAnimator::rate)
        .field("durations", &EmphasizeAnimator::durations)
        .op("Act", static_cast<void (EmphasizeAnimator::*)(float)>(&EmphasizeAnimator::Act))
        .op("Act", static_cast<void (EmphasizeAnimator::*)(float, float)>(&EmphasizeAnimator::Act));
}

}  // namespace qv
