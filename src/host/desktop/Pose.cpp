#include "host/desktop/Pose.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <glm/gtc/matrix_transform.hpp>

namespace qv {
namespace {

constexpr float kTau = 6.28318530718f;

// Swing angles are in degrees, positive forward (+Z): a leg's foot or an arm's hand goes ahead.
struct Swing {
    float leftLeg = 0, rightLeg = 0, leftArm = 0, rightArm = 0;
    float armsOut = 0;  // both arms raised sideways, away from the body
    float lean = 0;     // the body tips forward about its bottom (back when negative)
    float bob = 0;      // the body rises, in its own heights
    float turn = 0;     // the whole figure turns about its upright axis
    float fall = 0;     // the whole figure tips backward about its heels
};

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The chop: wind up, strike fast around 45%, come back to rest.
float Ease(float a, float b, float f) { return a + (b - a) * (f * f * (3.0f - 2.0f * f)); }

float ChopAngle(float t) {
    if (t < 0.35f) return Ease(15.0f, 150.0f, t / 0.35f);
    if (t < 0.5f) return Ease(150.0f, -10.0f, (t - 0.35f) / 0.15f);
    return Ease(-10.0f, 15.0f, (t - 0.5f) / 0.5f);
}

// The kick of a shot: sharp at a fifth of the clip, settled again by two thirds.
float KickShare(float t) {
    if (t < 0.2f) return 0.0f;
    if (t < 0.27f) return Ease(0.0f, 1.0f, (t - 0.2f) / 0.07f);
    return t < 0.65f ? Ease(1.0f, 0.0f, (t - 0.27f) / 0.38f) : 0.0f;
}

// The flinch: thrown back within the first fifth, then straightening up again.
float FlinchShare(float t) { return t < 0.2f ? Ease(0.0f, 1.0f, t / 0.2f) : Ease(1.0f, 0.0f, (t - 0.2f) / 0.8f); }

// The fall: slow to start, faster as it goes, flat on the ground by 60%, a small bounce after.
float FallAngle(float t) {
    if (t < 0.6f) {
        const float f = t / 0.6f;
        return 90.0f * f * f;
    }
    return 90.0f - 6.0f * std::sin(kTau * 0.5f * std::min(1.0f, (t - 0.6f) / 0.25f));
}

Swing SwingFor(Motion motion, float t) {
    const float s = std::sin(kTau * t);
    Swing w;
    switch (motion) {
        case Motion::Walk:
            w.leftLeg = 28.0f * s;
            w.rightArm = 22.0f * s;
            w.rightLeg = -w.leftLeg;
            w.leftArm = -w.rightArm;
            w.bob = 0.04f * std::abs(s);
            break;
        case Motion::Run:
            w.leftLeg = 45.0f * s;
            w.rightArm = 40.0f * s;
            w.rightLeg = -w.leftLeg;
            w.leftArm = -w.rightArm;
            w.bob = 0.08f * std::abs(s);
            w.lean = 8.0f;
            break;
        case Motion::Shoot: {
            // A gun held low in the hand comes level at this reach; the muzzle jumps with the kick.
            const float k = KickShare(t);
            w.leftArm = w.rightArm = 45.0f + 12.0f * k;
            w.lean = -7.0f * k;
            break;
        }
        case Motion::Attack:
            w.rightArm = ChopAngle(t);
            w.leftArm = 10.0f;
            w.lean = 6.0f * std::max(0.0f, -std::cos(kTau * t));
            break;
        case Motion::Spin:
            w.turn = 360.0f * t;
            w.armsOut = 80.0f;
            w.rightArm = 20.0f;  // the axe a little ahead, leading the turn
            w.lean = 6.0f;
            w.bob = 0.03f * std::abs(std::sin(kTau * t));
            break;
        case Motion::Flinch: {
            const float k = FlinchShare(t);
            w.lean = -22.0f * k;
            w.leftArm = w.rightArm = 35.0f * k;
            w.armsOut = 15.0f * k;
            w.bob = -0.03f * k;
            break;
        }
        case Motion::Death:
            w.fall = FallAngle(t);
            w.armsOut = 35.0f * std::min(1.0f, t / 0.6f);
            break;
        case Motion::Idle:
            w.leftArm = 3.0f * s;
            w.rightArm = -3.0f * s;
            w.bob = 0.012f * (s + 1.0f) * 0.5f;
            break;
        case Motion::None: break;
    }
    return w;
}

float HalfHeight(PrimitiveShape shape) {
    if (shape == PrimitiveShape::Capsule) return 1.0f;
    return shape == PrimitiveShape::Plane ? 0.0f : 0.5f;
}

glm::mat4 RotateAbout(const Vec3& pivot, float degrees, const Vec3& axis) {
    const glm::mat4 toPivot = glm::translate(glm::mat4(1.0f), pivot);
    return toPivot * glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis) * glm::translate(glm::mat4(1.0f), -pivot);
}

// Forward swing: the lower end moves to +Z, a turn by minus the angle about +X.
glm::mat4 TurnAbout(const Vec3& pivot, float degrees) { return RotateAbout(pivot, -degrees, Vec3(1, 0, 0)); }

// An arm raised sideways by `out` degrees, its hand moving away from the body's middle.
glm::mat4 ArmAbout(const Vec3& pivot, float forward, float out) {
    const float away = pivot.x < 0.0f ? -out : out;
    return RotateAbout(pivot, away, Vec3(0, 0, 1)) * TurnAbout(pivot, forward);
}

// The figure's back edge at the ground, where it tips over: behind its rearmost part.
Vec3 HeelPivot(const std::vector<MeshPart>& parts) {
    float back = 0.0f;
    for (const MeshPart& p : parts) back = std::min(back, p.position.z - 0.5f * std::max({p.scale.x, p.scale.y, p.scale.z}));
    return Vec3(0.0f, 0.0f, back);
}

// The whole figure's turn and fall, applied over everything else.
glm::mat4 WholeFigure(const std::vector<MeshPart>& parts, const Swing& w) {
    glm::mat4 m(1.0f);
    if (w.fall != 0.0f) m = TurnAbout(HeelPivot(parts), w.fall);  // the head goes back (-Z)
    if (w.turn != 0.0f) m = m * glm::rotate(glm::mat4(1.0f), glm::radians(w.turn), Vec3(0, 1, 0));
    return m;
}

// One-shot motions hold their last pose at the clip's end; looping ones wrap.
float Phase(Motion motion, float normalizedTime) {
    if (motion == Motion::Flinch || motion == Motion::Death) return std::clamp(normalizedTime, 0.0f, 1.0f);
    return normalizedTime - std::floor(normalizedTime);
}

const MeshPart* FindPose(const std::vector<MeshPart>& parts, PosePart pose) {
    for (const MeshPart& p : parts)
        if (p.pose == pose) return &p;
    return nullptr;
}

}  // namespace

Motion MotionForState(std::string_view name) {
    for (std::string_view death : {"Dead", "Die", "Death"})
        if (Holds(name, death)) return Motion::Death;
    for (std::string_view flinch : {"GetHit", "Hurt", "Flinch"})
        if (Holds(name, flinch)) return Motion::Flinch;
    for (std::string_view spin : {"Skill", "Spin"})
        if (Holds(name, spin)) return Motion::Spin;
    if (Holds(name, "Run")) return Motion::Run;
    if (Holds(name, "Walk")) return Motion::Walk;
    for (std::string_view shot : {"Shoot", "Fire", "Aim"})
        if (Holds(name, shot)) return Motion::Shoot;
    for (std::string_view strike : {"Attack", "Cut", "Hit", "Swing", "Chop"})
        if (Holds(name, strike)) return Motion::Attack;
    if (Holds(name, "Idle")) return Motion::Idle;
    return Motion::None;
}

Vec3 PartPivot(const MeshPart& part) {
    const Vec3 top = EulerToQuat(part.rotation) * Vec3(0.0f, HalfHeight(part.shape) * part.scale.y, 0.0f);
    return part.position + top;
}

std::vector<glm::mat4> PoseParts(const std::vector<MeshPart>& parts, Motion motion, float normalizedTime) {
    std::vector<glm::mat4> out(parts.size(), glm::mat4(1.0f));
    if (motion == Motion::None) return out;
    const Swing w = SwingFor(motion, Phase(motion, normalizedTime));
    const MeshPart* body = FindPose(parts, PosePart::Body);
    const MeshPart* rightArm = FindPose(parts, PosePart::RightArm);

    glm::mat4 whole(1.0f);  // the turn and the fall: only a figure (a mesh with a body) makes them
    glm::mat4 carry(1.0f);  // the body's bob and lean, carried by all but the legs
    if (body) {
        whole = WholeFigure(parts, w);
        const float height = 2.0f * HalfHeight(body->shape) * body->scale.y;
        const Vec3 bottom = body->position - (PartPivot(*body) - body->position);
        carry = whole * glm::translate(glm::mat4(1.0f), Vec3(0.0f, w.bob * height, 0.0f)) * TurnAbout(bottom, -w.lean);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeshPart& p = parts[i];
        switch (p.pose) {
            case PosePart::LeftLeg: out[i] = whole * TurnAbout(PartPivot(p), w.leftLeg); break;
            case PosePart::RightLeg: out[i] = whole * TurnAbout(PartPivot(p), w.rightLeg); break;
            case PosePart::LeftArm: out[i] = carry * ArmAbout(PartPivot(p), w.leftArm, w.armsOut); break;
            case PosePart::RightArm: out[i] = carry * ArmAbout(PartPivot(p), w.rightArm, w.armsOut); break;
            case PosePart::Tool:
                out[i] = carry * ArmAbout(rightArm ? PartPivot(*rightArm) : p.position, w.rightArm, w.armsOut);
                break;
            case PosePart::Body:
            case PosePart::None: out[i] = carry; break;
        }
    }
    return out;
}

}  // namespace qv
