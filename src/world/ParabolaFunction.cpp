#include "world/ParabolaFunction.h"

#include <algorithm>

#include "host/core/Time.h"

namespace qv {

namespace {

constexpr float kLaunchPitch = -45.0f;  // degrees, negative lifts the nose
constexpr float kMaxPitch = 42.0f;

}  // namespace

void ParabolaFunction::Start() {
    m_trans = &gameObject();
    if (GameObject* target = target_trans.get())
        distanceToTarget = glm::distance(transform().position(), target->transform().position());
    StartRoutine(Fly());
}

// Each frame: face the target, lift the nose in proportion to the distance still to go, and
// move along the nose. The climb flattens as the target comes nearer and follows it if it moves.
Routine ParabolaFunction::Fly() {
    while (move_flag) {
        GameObject* target = target_trans.get();
        if (!target) co_return;  // gone mid-flight: nothing left to hit
        Transform& self = transform();
        const Vec3 toTarget = target->transform().position() - self.position();
        const float d = glm::length(toTarget);
        if (d > 1e-6f) self.SetRotation(LookRotation(toTarget / d));
        const float ratio = distanceToTarget > 0.0f ? std::min(1.0f, d / distanceToTarget) : 0.0f;
        const float pitch = std::clamp(ratio * kLaunchPitch, -kMaxPitch, kMaxPitch);
        self.SetRotation(self.rotation() * glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0)));
        if (d < min_distance) move_flag = false;
        self.Translate(self.forward() * std::min(speed * Time::deltaTime(), d));
        co_await NextFrame{};
    }
    // the tower projectile's hit handler is called here once towers exist
}

void ParabolaFunction::Describe(ClassInfo<ParabolaFunction>& c) {
    using P = ParabolaFunction;
    c.field("target_trans", &P::target_trans)
        .field("speed", &P::speed)
        .field("min_distance", &P::min_distance)
        .field("distanceToTarget", &P::distanceToTarget)
        .field("move_flag", &P::move_flag)
        .field("m_trans", &P::m_trans)
        .op("Fly", std::function<void(P&)>([](P& p) { p.StartRoutine(p.Fly()); }));
}

}  // namespace qv
