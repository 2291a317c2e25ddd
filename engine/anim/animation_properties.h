// The names that animation tracks can drive, and how each one writes a value onto an object.
// The animator resolves a track's property by name here when a state is played, so any module
// can make its own properties animatable without the animator knowing about it: the UI adds its
// layout-rect positions and sizes, colours and panel-group opacity this way.
//
// Values travel as a Vec4 whatever their real type; a binder reads the components it needs:
//   float  → value.x          Vec2 → value.x, value.y
//   Vec3   → value.x .. z     Vec4 → all four (colours: r, g, b, a)
// A binder should write onto a component of the target object and quietly do nothing when the
// object lacks it, so one broken reference does not stop the rest of an animation.
//
// Built in:
//   localPosition, localScale, localEulerAngles (Vec3) and their .x/.y/.z parts (float). A part of
//     localEulerAngles keeps the other two as the current rotation decomposes, which is exact for
//     the usual single-axis spins but not near ±90° pitch: animate the whole Vec3 there.
//   active (float): the object is active while the value is at least 0.5; use step keys.
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;

using AnimationBinder = std::function<void(SceneObject& target, const Vec4& value)>;

class AnimationProperties {
 public:
  // A later registration of the same name replaces the earlier one.
  static void Register(std::string name, AnimationBinder binder);
  // The binder registered under `name`, or null. The pointer stays valid for the process.
  static const AnimationBinder* Find(std::string_view name);
};

}  // namespace engine
