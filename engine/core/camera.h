// A camera on a scene object: what the renderer draws from, and how taps become rays. The camera
// looks along its object's forward (+Z) with its up (+Y) at the top of the screen. Screen points
// are pixels with the origin at the bottom-left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/screen.h"

namespace engine {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  // Editor-set fields.
  bool orthographic = false;
  float fieldOfView = 60;        // vertical, degrees
  float orthographicSize = 5;    // half the view's height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int depth = 0;                 // cameras draw in increasing depth
  uint32_t cullingMask = 0xFFFFFFFFu;

  // The enabled camera on an active object tagged "MainCamera", or null. With several such
  // cameras, the one found first stays the answer for as long as it qualifies.
  static Camera* Main();

  float Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  Ray ScreenPointToRay(Vec2 screenPoint) const;
  // x, y in screen pixels; z the distance in front of the camera along its forward.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
};

}  // namespace engine
