#pragma once
// An upright capsule the game moves by hand (the hero): Move slides it along walls and obstacles
// (solid colliders) and never through them. It has no gravity: it keeps its height unless
// something lifts it, and after stepping over something low it settles back onto ground found
// within 0.4 below it. For trigger events it is a moving body, and a solid one.
#include "host/physics/Collider.h"

namespace qv {

class PhysicsWorld;

class CharacterMover final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    // Moves the object by `motion` (world units), as far as obstacles let it, sliding along
    // what it meets; at most 512 units in one call. A motion that is not finite is refused: the
    // object stays. Without a physics world (or while disabled) it moves freely.
    void Move(const Vec3& motion);
    // Whether the last Move ended standing on something.
    bool isGrounded() const { return grounded_; }

    ColliderShape shape() const override { return {ColliderShape::Kind::Capsule, Vec3(0.0f), radius, height}; }
    static void Describe(ClassInfo<CharacterMover>& c);

private:
    Vec3 Slide(PhysicsWorld& world, Vec3 from, Vec3 motion) const;
    bool Grounded(PhysicsWorld& world, const Vec3& at) const;
    Vec3 SettleDown(PhysicsWorld& world, Vec3 at) const;

    bool grounded_ = false;
};

}  // namespace qv
