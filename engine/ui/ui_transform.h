// The placement of a UI element on the screen: a 3D affine map from the element's local space
// (canvas units, origin at its pivot) to screen pixels (origin bottom-left). Kept as a 3x3 matrix
// plus a translation rather than a full 4x4 because hit testing composes one per element per
// pointer event, and most elements are neither rotated nor scaled.
#pragma once

#include "engine/core/math.h"
#include "engine/core/screen.h"

#include <array>
#include <optional>

namespace engine {

struct UiTransform {
  glm::mat3 linear{1.0f};
  Vec3 translation{0.0f};

  Vec3 Apply(const Vec3& local) const { return linear * local + translation; }

  // This placement followed by a child's local position, rotation and scale.
  UiTransform Then(const Vec3& localPosition, const Quat& localRotation, const Vec3& localScale) const {
    UiTransform out;
    out.translation = linear * localPosition + translation;
    bool plain = localRotation.w == 1.0f && localRotation.x == 0.0f && localRotation.y == 0.0f &&
                 localRotation.z == 0.0f && localScale == Vec3(1.0f);
    if (plain) {
      out.linear = linear;
    } else {
      glm::mat3 local = glm::mat3_cast(localRotation);
      local[0] *= localScale.x;
      local[1] *= localScale.y;
      local[2] *= localScale.z;
      out.linear = linear * local;
    }
    return out;
  }

  // The local point (on the element's z = 0 plane) that lands on this screen point, looking
  // straight into the screen. None when the element is seen edge-on.
  std::optional<Vec2> ScreenToLocal(Vec2 screen) const {
    float a = linear[0][0], b = linear[1][0], c = linear[0][1], d = linear[1][1];
    float det = a * d - b * c;
    if (det > -1e-12f && det < 1e-12f) return std::nullopt;
    float dx = screen.x - translation.x, dy = screen.y - translation.y;
    return Vec2((d * dx - b * dy) / det, (-c * dx + a * dy) / det);
  }

  bool Hits(const Rect& localRect, Vec2 screen) const {
    auto local = ScreenToLocal(screen);
    return local && localRect.Contains(*local);
  }

  // Bottom-left, top-left, top-right, bottom-right of a local rect, in screen pixels.
  std::array<Vec3, 4> Corners(const Rect& r) const {
    return {Apply({r.x, r.y, 0}), Apply({r.x, r.y + r.height, 0}), Apply({r.x + r.width, r.y + r.height, 0}),
            Apply({r.x + r.width, r.y, 0})};
  }

  Mat4 ToMatrix() const {
    Mat4 m(linear);
    m[3] = Vec4(translation, 1.0f);
    return m;
  }
};

}  // namespace engine
