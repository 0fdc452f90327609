#include "world/ParabolaFunction.h"

#include <algorithm>

#include "combat/ArrowController.h"
#include "host/core/Time.h"

namespace qv {

namespace {

constexpr float kLaunchPitch = -45.0f;  // degrees, negative lifts the nose
constexpr float kMaxPitch = 42.0f;

}  // namespace

void ParabolaFunction::SetTarget(GameObject* target) {
    target_trans = target;
    (void)Goal();
}

void ParabolaFunction::Start() {
    m_trans = &gameObject();
    if (target_trans.alive()) distanceToTarget = glm::distance(transform().position(), Goal());
    StartRoutine(Fly());
}

Vec3 ParabolaFunction::Goal() {
    if (GameObject* target = target_trans.get()) {
        lastTargetPosition_ = target->transform().position();
        knowsTargetPosition_ = true;
    }
    return knowsTargetPosition_ ? lastTargetPosition_ : transform().position();
}

// Each frame: face the target, lift the nose in proportion to the distance still to go, and
// move along the nose. The climb flattens as the target comes nearer and follows it if it moves.
Routine ParabolaFunction::Fly() {
    while (move_flag) {
        Transform& self = transform();
        const Vec3 toTarget = Goal() - self.position();
        const float d = glm::length(toTarget);
        if (d > 1e-6f) self.SetRotation(LookRotation(toTarget / d));
        const float ratio = distanceToTarget > 0.0f ? std::min(1.0f, d / distanceToTarget) : 0.0f;
        const float pitch = std::clamp(ratio * kLaunchPitch, -kMaxPitch, kMaxPitch);
        self.SetRotation(self.rotation() * glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0)));
        if (d < min_distance) move_flag = false;
        self.Translate(self.forward() * std::min(speed * Time::deltaTime(), d));
        co_await NextFrame{};
    }
    if (auto* projectile = gameObject().GetComponent<ArrowController>()) projectile->HitTarget(target_trans.get());
}

void ParabolaFunction::Describe(ClassInfo<ParabolaFunction>& c) {
    using P = ParabolaFunction;
    c.field("target_trans", &P::target_trans)
        .field("speed", &P::speed)
        .field("min_distance", &P::min_distance)
        .field("distanceToTarget", &P::distanceToTarget)
        .field("move_flag", &P::move_flag)
        .field("m_trans", &P::m_trans)
        .op("SetTarget", &P::SetTarget)
        .op("Fly", std::function<void(P&)>([](P& p) { p.StartRoutine(p.Fly()); }));
}

}  // namespace qv
