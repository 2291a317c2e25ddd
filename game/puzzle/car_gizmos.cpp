// The state sphere of a car.
#include "game/puzzle/car_gizmos.h"

#include <cmath>
#include <numbers>

namespace Velmora::Main {

// Gathers coloured segments into one list per world, and in development builds adds a sphere for
// each car that has a core. Spheres are broken into straight segments that pass through AddLine
// like any other line.
void DebugLines::AddLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Vec4& color) {
  _lines.push_back({from, to, color});
}

void DebugLines::AddWireSphere(const engine::Vec3& center, float radius, const engine::Vec4& color) {
  auto point = [&](int plane, float angle) {
    float c = radius * std::cos(angle), s = radius * std::sin(angle);
    switch (plane) {
      case 0: return center + engine::Vec3(c, s, 0);  // XY
      case 1: return center + engine::Vec3(c, 0, s);  // XZ
      default: return center + engine::Vec3(0, c, s);  // YZ
    }
  };
  // With 24 segments the step is 15 degrees; the last one runs from 345 to 360, closing the
  // circle. A sphere therefore adds 72 lines.
  const float step = 2.0f * std::numbers::pi_v<float> / kCircleSegments;
  for (int plane = 0; plane < 3; ++plane)
    for (int i = 0; i < kCircleSegments; ++i)
      AddLine(point(plane, step * static_cast<float>(i)), point(plane, step * static_cast<float>(i + 1)), color);
}

engine::Vec4 CarGizmos::GizmoColor(const CarCore& car) {
  // Test order is priority: a car both achieved and selected comes out white.
  if (car.GoalAchieved()) return {1, 1, 1, 1};
  if (car.IsSelected()) return {0, 1, 1, 1};
  if (car.IsInParking() && !car.IsLocked()) return {0, 1, 0, 1};
  return {0.5f, 0.5f, 0.5f, 1};
}

void CarGizmos::LateUpdate() {
#ifdef VELMORA_DEVELOPMENT_BUILD
  if (CarCore* core = Core()) DebugLines::Of(GetWorld()).AddWireSphere(core->Position(), core->Length() * 0.5f, GizmoColor(*core));
#endif
}

}  // namespace Velmora::Main
