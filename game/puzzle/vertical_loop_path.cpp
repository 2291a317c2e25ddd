// Carried waypoint frames and the orientation built from them.
#include "game/puzzle/vertical_loop_path.h"

#include "engine/core/transform.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace Velmora::Main {

using engine::Quat;
using engine::Vec3;

// Gives a car on the path an up vector that follows the track. EvaluateOrientationAtUnit asks
// GetBoundingIndices for the neighbouring waypoints, has UpdateWaypointRotations refresh the
// cached frames, blends the two and adds the roll of the plain path. The caches are mutable, so
// these const queries write to them.
void VerticalLoopPath::UpdateWaypointRotations() const {
  const auto& waypoints = Waypoints();
  size_t n = waypoints.size(), m = waypointPositions.size();
  bool changed = false;
  if (m < n) {
    waypointPositions.resize(n, Vec3(0));
    waypointRotations.resize(n, Quat(0, 0, 0, 0));
    changed = true;
  } else {
    for (size_t i = 0; i < n; ++i) {
      Vec3 d = waypoints[i].position - waypointPositions[i];
      // A squared distance, so a waypoint counts as moved from about 0.00001 units.
      if (glm::dot(d, d) >= 9.99999944e-11f) {
        changed = true;
        break;
      }
    }
  }
  if (n < m) {
    waypointPositions.resize(n);
    waypointRotations.resize(n);
  }
  if (!changed || n == 0) return;
  // Frames are kept in the path's local space, so turning the object does not make them stale; the
  // evaluation multiplies its rotation back in.
  Quat toLocal = glm::inverse(GetTransform().Rotation());
  Vec3 f = toLocal * EvaluateTangent(0);
  waypointPositions[0] = waypoints[0].position;
  waypointRotations[0] = engine::LookRotation(f, engine::kUp);
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec3 g = toLocal * EvaluateTangent(static_cast<float>(i + 1));
    waypointPositions[i + 1] = waypoints[i + 1].position;
    // Normalising a zero tangent would give NaN and spoil every later frame, so the previous frame
    // is carried on unchanged.
    Quat turn = (glm::length(f) > 1e-6f && glm::length(g) > 1e-6f) ? glm::rotation(glm::normalize(f), glm::normalize(g))
                                                                   : engine::IdentityRotation();
    // Tangents going forward, straight up, then backward turn the frame by 90 degrees twice, and
    // its up ends pointing down.
    waypointRotations[i + 1] = turn * waypointRotations[i];
    f = g;
  }
}

float VerticalLoopPath::GetBoundingIndices(float pos, int& indexA, int& indexB) const {
  float p = StandardizeUnit(pos, engine::PathUnits::Path);
  int count = static_cast<int>(Waypoints().size());
  if (count < 2) {
    indexA = indexB = 0;
    return p;
  }
  indexA = static_cast<int>(std::floor(p));
  if (indexA >= count) {
    p -= MaxUnit(engine::PathUnits::Path);
    indexA = 0;
  }
  indexB = indexA + 1;
  if (indexB == count) {
    // On a looped path of 4 waypoints, position 3.25 lies between waypoints 3 and 0.
    if (Looped()) {
      indexB = 0;
    } else {
      --indexA;
      --indexB;
    }
  }
  return p;
}

Quat VerticalLoopPath::EvaluateOrientationAtUnit(float pos) const {
  Quat r = GetTransform().Rotation();
  if (Waypoints().empty()) return r;
  Vec3 t = EvaluateTangent(pos);
  if (glm::dot(t, t) < 9.99999905e-09f) return r;
  Quat q1 = engine::LookRotation(t, r * engine::kUp);
  Quat q2 = SmoothPath::EvaluateOrientationAtUnit(pos);
  int a = 0, b = 0;
  float s = std::fmod(GetBoundingIndices(pos, a, b), 1.0f);
  // Must come before the blend, since the cache is empty until the first call.
  UpdateWaypointRotations();
  Quat w = glm::slerp(waypointRotations[static_cast<size_t>(a)], waypointRotations[static_cast<size_t>(b)], s);
  Quat q3 = engine::LookRotation(t, (r * w) * engine::kUp);
  // The inverse of q1 times q2 is the roll the plain path adds to its unrolled frame; here it is
  // applied to the carried one.
  return glm::normalize(q3 * (glm::inverse(q1) * q2));
}

}  // namespace Velmora::Main
