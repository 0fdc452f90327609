#include "host/desktop/Pose.h"

#include <cmath>
#include <initializer_list>

#include <glm/gtc/matrix_transform.hpp>

namespace qv {
namespace {

constexpr float kTau = 6.28318530718f;

// Swing angles are in degrees, positive forward (+Z): a leg's foot or an arm's hand goes ahead.
struct Swing {
    float leftLeg = 0, rightLeg = 0, leftArm = 0, rightArm = 0;
    float lean = 0;  // the body tips forward about its bottom
    float bob = 0;   // the body rises, in its own heights
};

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The chop: wind up, strike fast around 45%, come back to rest.
float ChopAngle(float t) {
    auto ease = [](float a, float b, float f) { return a + (b - a) * (f * f * (3.0f - 2.0f * f)); };
    if (t < 0.35f) return ease(15.0f, 150.0f, t / 0.35f);
    if (t < 0.5f) return ease(150.0f, -10.0f, (t - 0.35f) / 0.15f);
    return ease(-10.0f, 15.0f, (t - 0.5f) / 0.5f);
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
        case Motion::Attack:
            w.rightArm = ChopAngle(t);
            w.leftArm = 10.0f;
            w.lean = 6.0f * std::max(0.0f, -std::cos(kTau * t));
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

glm::mat4 TurnAbout(const Vec3& pivot, float degrees) {
    // Forward swing: the lower end moves to +Z, a turn by minus the angle about +X.
    const glm::mat4 toPivot = glm::translate(glm::mat4(1.0f), pivot);
    return toPivot * glm::rotate(glm::mat4(1.0f), glm::radians(-degrees), Vec3(1, 0, 0)) * glm::translate(glm::mat4(1.0f), -pivot);
}

const MeshPart* FindPose(const std::vector<MeshPart>& parts, PosePart pose) {
    for (const MeshPart& p : parts)
        if (p.pose == pose) return &p;
    return nullptr;
}

}  // namespace

Motion MotionForState(std::string_view name) {
    if (Holds(name, "Run")) return Motion::Run;
    if (Holds(name, "Walk")) return Motion::Walk;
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
    const Swing w = SwingFor(motion, normalizedTime - std::floor(normalizedTime));
    const MeshPart* body = FindPose(parts, PosePart::Body);
    const MeshPart* rightArm = FindPose(parts, PosePart::RightArm);

    glm::mat4 carry(1.0f);  // the body's bob and lean, carried by all but the legs
    if (body) {
        const float height = 2.0f * HalfHeight(body->shape) * body->scale.y;
        const Vec3 bottom = body->position - (PartPivot(*body) - body->position);
        carry = glm::translate(glm::mat4(1.0f), Vec3(0.0f, w.bob * height, 0.0f)) * TurnAbout(bottom, -w.lean);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeshPart& p = parts[i];
        switch (p.pose) {
            case PosePart::LeftLeg: out[i] = TurnAbout(PartPivot(p), w.leftLeg); break;
            case PosePart::RightLeg: out[i] = TurnAbout(PartPivot(p), w.rightLeg); break;
            case PosePart::LeftArm: out[i] = carry * TurnAbout(PartPivot(p), w.leftArm); break;
            case PosePart::RightArm: out[i] = carry * TurnAbout(PartPivot(p), w.rightArm); break;
            case PosePart::Tool:
                out[i] = carry * TurnAbout(rightArm ? PartPivot(*rightArm) : p.position, w.rightArm);
                break;
            case PosePart::Body:
            case PosePart::None: out[i] = carry; break;
        }
    }
    return out;
}

}  // namespace qv
