// Conversions between the engine's rotation forms.
#include "engine/core/math.h"

#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {

Quat EulerToQuat(const Vec3& degrees) {
  Vec3 r = glm::radians(degrees);
  Quat yaw = glm::angleAxis(r.y, kUp);
  Quat pitch = glm::angleAxis(r.x, kRight);
  Quat roll = glm::angleAxis(r.z, kForward);
  return yaw * pitch * roll;
}

namespace {
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}
}  // namespace

Vec3 QuatToEuler(const Quat& q) {
  // Inverse of yaw * pitch * roll: read pitch from the rotated forward's height, yaw from its
  // heading, roll from where the rotated right vector ends up.
  Mat4 m = glm::mat4_cast(glm::normalize(q));
  Vec3 forward = Vec3(m[2]);
  Vec3 right = Vec3(m[0]);
  Vec3 up = Vec3(m[1]);
  float pitch = std::asin(glm::clamp(-forward.y, -1.0f, 1.0f));
  float yaw, roll;
  if (std::abs(forward.y) < 0.9999f) {
    yaw = std::atan2(forward.x, forward.z);
    roll = std::atan2(right.y, up.y);
  } else {
    // Looking straight up or down: fold roll into yaw.
    yaw = std::atan2(-right.z, right.x);
    roll = 0;
  }
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::length(forward) < 1e-6f) return IdentityRotation();
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any right that is perpendicular.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

float AngleBetween(const Vec3& from, const Vec3& to) {
  float lengths = glm::length(from) * glm::length(to);
  if (lengths < 1e-12f) return 0;
  float cosine = glm::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine));
}

}  // namespace engine
