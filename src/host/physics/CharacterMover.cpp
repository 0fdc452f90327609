#include "host/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "host/physics/Physics.h"

namespace qv {
namespace {
constexpr int kMaxSlides = 4;
constexpr float kSkin = 0.01f;     // gap kept to what it meets
constexpr float kMinMove = 1e-5f;
constexpr float kGroundProbe = 3.0f * kSkin;
constexpr float kGroundSlope = 0.7f;  // normals steeper than this (cosine) are not ground
constexpr float kWallSlope = 0.05f;   // normals flatter than this count as upright walls
constexpr float kStepDown = 0.4f;     // ground this far below is settled back onto
// Bullet's sweeps lose precision over long distances (a wall can be met well short of where it
// stands, or missed): a long move goes in legs of at most this, and one Move goes no farther than
// kMaxLegs of them. No character covers that in a frame.
constexpr float kMaxLeg = 8.0f;
constexpr int kMaxLegs = 64;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet's contact normals are a little off; sliding along a wall must not drift up or down.
Vec3 Upright(Vec3 n) {
    if (std::abs(n.y) >= kWallSlope) return n;
    n.y = 0.0f;
    return glm::normalize(n);
}
}  // namespace

void CharacterMover::Move(const Vec3& motion) {
    if (!IsFinite(motion) || !std::isfinite(glm::length(motion))) return;
    PhysicsWorld* world = PhysicsWorld::find();
    if (!world || !isAttached()) {
        transform().Translate(motion);
        grounded_ = false;
        return;
    }
    world->Refresh(*this);
    const Vec3 from = PhysicsWorld::ShapeCentre(*this);
    Vec3 to = from;
    const float length = glm::length(motion);
    const int legs = std::min(static_cast<int>(std::ceil(length / kMaxLeg)), kMaxLegs);
    const Vec3 leg = legs > 0 ? motion * (std::min(length, kMaxLeg * kMaxLegs) / length / static_cast<float>(legs)) : motion;
    for (int i = 0; i < std::max(legs, 1); ++i) {
        const Vec3 before = to;
        to = Slide(*world, to, leg);
        if (glm::distance(before, to) < kMinMove) break;  // stuck: the rest would go nowhere either
    }
    if (motion.y <= 0.0f) to = SettleDown(*world, to);
    transform().Translate(to - from);
    world->Refresh(*this);
    grounded_ = Grounded(*world, to);
}

// Sweeps towards the goal (a skin further, so it never ends touching); at each obstacle it stops
// a skin short and goes on with what is left of the motion along the obstacle's surface (along
// the crease when it meets a second one).
Vec3 CharacterMover::Slide(PhysicsWorld& world, Vec3 pos, Vec3 remaining) const {
    Vec3 firstNormal(0.0f);
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kMinMove) break;
        const Vec3 dir = remaining / length;
        PhysicsWorld::SweepHit hit;
        if (!world.Sweep(*this, pos, pos + dir * (length + kSkin), hit)) return pos + remaining;
        const float travel = std::clamp(hit.fraction * (length + kSkin) - kSkin, 0.0f, length);
        if (travel >= length) return pos + remaining;
        pos += dir * travel;
        const Vec3 normal = Upright(hit.normal);
        const Vec3 left = dir * (length - travel);
        Vec3 slide = left - normal * glm::dot(left, normal);
        if (i > 0 && glm::dot(slide, firstNormal) < 0.0f) {
            const Vec3 crease = glm::cross(firstNormal, normal);
            const float creaseLength = glm::length(crease);
            slide = creaseLength > 1e-4f ? crease * (glm::dot(left, crease) / (creaseLength * creaseLength))
                                         : Vec3(0.0f);
        }
        if (i == 0) firstNormal = normal;
        remaining = slide;
    }
    return pos;
}

// After stepping over something low it comes back down onto the ground just below; with no
// ground that near it keeps its height.
Vec3 CharacterMover::SettleDown(PhysicsWorld& world, Vec3 at) const {
    PhysicsWorld::SweepHit hit;
    const float reach = kStepDown + kSkin;
    if (!world.Sweep(*this, at, at - Vec3(0.0f, reach, 0.0f), hit) || hit.normal.y <= kGroundSlope) return at;
    const float drop = hit.fraction * reach - kSkin;
    return drop > 0.0f ? at - Vec3(0.0f, drop, 0.0f) : at;
}

bool CharacterMover::Grounded(PhysicsWorld& world, const Vec3& at) const {
    PhysicsWorld::SweepHit hit;
    return world.Sweep(*this, at, at - Vec3(0.0f, kGroundProbe, 0.0f), hit) && hit.normal.y > kGroundSlope;
}

void CharacterMover::Describe(ClassInfo<CharacterMover>& c) {
    c.field("radius", &CharacterMover::radius)
        .field("height", &CharacterMover::height)
        .op("Move", &CharacterMover::Move);
}

}  // namespace qv
