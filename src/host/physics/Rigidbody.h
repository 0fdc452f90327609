#pragma once
// A body the physics world moves: the first collider on its object is its shape (further
// colliders there and on its children move with it). A kinematic body is not simulated: it
// follows its transform (navigation agents move their objects), pushes simulated bodies and
// counts as moving for trigger events.
#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

struct PhysicsBody;

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;  // per second: each step velocity *= 1 / (1 + drag * dt)
    bool useGravity = true;
    bool isKinematic = false;

    // A continuous force (world axes, newtons). The forces added during one frame add up; their
    // sum acts on every physics step until the end of the next frame's physics phase, and a
    // force added in a later frame replaces it. So calling AddForce every frame (from Update)
    // keeps a steady force on, whatever the number of steps a frame runs, and stopping the calls
    // ends it. The body is kept awake while a force acts.
    void AddForce(const Vec3& force);
    // The force acting on a physics step run during `frame`.
    Vec3 ForceForStep(std::int64_t frame) const;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // At rest: a simulated body that has stayed still a while is left out of the steps until
    // something touches or moves it, or a force acts on it. Never true of a kinematic body.
    bool isSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<Rigidbody>& c);

private:
    friend class PhysicsWorld;
    void RefreshColliders();

    PhysicsBody* body_ = nullptr;  // the simulated body, while there is one
    Vec3 velocity_{0.0f};          // kept while there is none
    Vec3 force_{0.0f};
    std::int64_t forceFrame_ = -2;
};

}  // namespace qv
