#include "host/core/Math.h"

#include <cmath>

namespace qv {
namespace {
// Angles come back from a float quaternion with noise in the sixth digit; a ten-thousandth of a
// degree is finer than anything the game sets, and lets 45 read back as 45.
float wrapDegrees(double radians) {
    const double d = std::round(glm::degrees(radians) * 1e4) / 1e4;
    float w = static_cast<float>(std::fmod(d, 360.0));
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;  // fmod of a tiny negative can round up to 360
    return w;
}
}  // namespace

Quat EulerToQuat(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 QuatToEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row]. Worked in double so that angles
    // written as 45 read back as 45.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    const double m12 = m[2][1];
    const double x = std::asin(glm::clamp(-m12, -1.0, 1.0));
    double y, z;
    if (std::abs(m12) < 0.99999) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: roll folds into yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    return {wrapDegrees(x), wrapDegrees(y), wrapDegrees(z)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return kIdentity;
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // forward parallel to up
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace qv
