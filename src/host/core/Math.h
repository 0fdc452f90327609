#pragma once
// The game's vector types. Axes: +Y up, +Z forward, +X right. Euler angles are in degrees and
// applied Z, then X, then Y (roll, pitch, yaw), which is how the data and the console write them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);  // each angle in [0, 360)
// A rotation whose forward (+Z) points along `forward`, keeping `up` as close to up as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace qv
