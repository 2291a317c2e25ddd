// One-coordinate setters for transforms (world position unless "Local" is in the name).
#pragma once

#include "engine/core/transform.h"

// Changes one coordinate by reading the whole position, replacing that component and writing the
// vector back. The Add forms compute the sum first and hand it to the same helper: adding 2 to x
// at (1, 5, 0) writes (3, 5, 0). Nothing is kept between calls, so two calls in a row make two
// full writes.
class TransformExtensions {
 public:
  static void SetPos(engine::Transform& t, float x, float y, float z) { t.SetPosition({x, y, z}); }
  static void AddPos(engine::Transform& t, float x, float y, float z) { t.SetPosition(t.Position() + engine::Vec3(x, y, z)); }
  static void SetPosX(engine::Transform& t, float v) { Set(t, 0, v); }
  static void SetPosY(engine::Transform& t, float v) { Set(t, 1, v); }
  static void SetPosZ(engine::Transform& t, float v) { Set(t, 2, v); }
  static void AddPosX(engine::Transform& t, float v) { Set(t, 0, t.Position()[0] + v); }
  static void AddPosY(engine::Transform& t, float v) { Set(t, 1, t.Position()[1] + v); }
  static void AddPosZ(engine::Transform& t, float v) { Set(t, 2, t.Position()[2] + v); }
  static void SetLocalPosX(engine::Transform& t, float v) { SetLocal(t, 0, v); }
  static void SetLocalPosY(engine::Transform& t, float v) { SetLocal(t, 1, v); }
  static void SetLocalPosZ(engine::Transform& t, float v) { SetLocal(t, 2, v); }

 private:
  static void Set(engine::Transform& t, int axis, float v) {
    engine::Vec3 p = t.Position();
    p[axis] = v;
    t.SetPosition(p);
  }
  // The round trip stays in local space, so the other two local coordinates keep their values.
  static void SetLocal(engine::Transform& t, int axis, float v) {
    engine::Vec3 p = t.LocalPosition();
    p[axis] = v;
    t.SetLocalPosition(p);
  }
};
