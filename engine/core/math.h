// The engine's vector types and axis conventions. Y is up, +Z is forward and +X is right: seen
// from above with +Z pointing up the screen, +X points to the right. Rotations are GLM
// quaternions; Euler angles are in degrees and applied roll (Z), then pitch (X), then yaw (Y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat IdentityRotation() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees (roll about Z, then pitch about X, then yaw about Y).
Quat EulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 QuatToEuler(const Quat& rotation);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Unsigned angle in degrees between two vectors (0 when either is zero).
float AngleBetween(const Vec3& from, const Vec3& to);

}  // namespace engine
