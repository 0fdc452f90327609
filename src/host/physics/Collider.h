#pragma once
// Colliders: the shapes the physics world sees on an object. Without a Rigidbody (on the object
// or a parent) a collider is static, though the game may still move it. The component's enabled
// flag switches the collider on and off; the object's world scale scales the shape.
// Trigger events and their rules: see host/physics/Physics.h.
#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

struct PhysicsBody;

// A collider's shape in its object's local units, before the world scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1.0f};      // box: edge lengths
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule: end to end along local Y, caps included
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    bool isTrigger = false;  // reports overlaps instead of blocking
    Vec3 center{0.0f};       // of the shape, in the object's local space

    Collider();
    ~Collider() override;

    virtual ColliderShape shape() const = 0;
    // Colliders are numbered as they are made; trigger events go in this order.
    std::uint32_t serial() const { return serial_; }
    // Taking part in a physics world now.
    bool isAttached() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<Collider>& c);

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;
    std::uint32_t serial_;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1.0f};

    ColliderShape shape() const override { return {ColliderShape::Kind::Box, size, 0.0f, 0.0f}; }
    static void Describe(ClassInfo<BoxCollider>& c);
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    ColliderShape shape() const override { return {ColliderShape::Kind::Sphere, Vec3(0.0f), radius, 0.0f}; }
    static void Describe(ClassInfo<SphereCollider>& c);
};

// Upright along the object's Y axis.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    // Takes effect at once; writing `radius` directly takes effect at the next physics step.
    void SetRadius(float r);
    ColliderShape shape() const override { return {ColliderShape::Kind::Capsule, Vec3(0.0f), radius, height}; }
    static void Describe(ClassInfo<CapsuleCollider>& c);
};

}  // namespace qv
