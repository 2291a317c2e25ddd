// Making tweens. Every factory registers the new tween with the world's TweenSystem, so it
// starts playing on the next tween pass, and returns its handle for further set-up:
//
//   Tweens::DoMove(car.GetTransform(), slot, 0.4)->SetEase(Ease::OutBack)->OnComplete(park);
//   auto pop = Tweens::NewSequence();
//   pop->Append(Tweens::DoScale(star, 1.2f, 0.15))->Append(Tweens::DoScale(star, 1.0f, 0.1));
//
// Generic tweens and sequences belong to World::Current(); transform tweens to their object's
// world, and they are linked to their object so they die with it.
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/tween/path_tween.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/value_tween.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Transform;

// How a rotation tween gets to its Euler angles:
//   Fast           the shortest way to the orientation (720 degrees is no turn at all)
//   FastBeyond360  through the full angles from the current ones (720 degrees spins twice)
enum class RotateMode { Fast, FastBeyond360 };

class Tweens {
 public:
  // Any supported value through a getter and setter; the type comes from the end value.
  template <TweenValue T>
  static TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                        std::type_identity_t<std::function<void(T)>> setter, T endValue, double duration) {
    return Register(std::make_shared<ValueTween<T>>(World::Current(), std::move(getter), std::move(setter),
                                                    endValue, duration));
  }

  // --- transforms (world placement unless "Local") ---
  static TweenHandle DoMove(Transform& transform, const Vec3& end, double duration);
  static TweenHandle DoLocalMove(Transform& transform, const Vec3& end, double duration);
  // One axis only, so tweens on the other axes can run at the same time (a hop while sliding).
  static TweenHandle DoMoveX(Transform& transform, float end, double duration);
  static TweenHandle DoMoveY(Transform& transform, float end, double duration);
  static TweenHandle DoMoveZ(Transform& transform, float end, double duration);
  // Local scale.
  static TweenHandle DoScale(Transform& transform, const Vec3& end, double duration);
  static TweenHandle DoScale(Transform& transform, float end, double duration);
  static TweenHandle DoRotate(Transform& transform, const Vec3& eulerDegrees, double duration,
                              RotateMode mode = RotateMode::Fast);
  static TweenHandle DoLocalRotate(Transform& transform, const Vec3& eulerDegrees, double duration,
                                   RotateMode mode = RotateMode::Fast);
  // Along waypoints from the current position; see PathTween. Throws std::invalid_argument for an
  // empty path.
  static TweenHandle DoPath(Transform& transform, std::vector<Vec3> waypoints, double duration,
                            PathOptions options = {});

  // An empty sequence to fill with Append, Join, Insert...
  static SequenceHandle NewSequence();

 private:
  template <class T>
  static std::shared_ptr<T> Register(std::shared_ptr<T> tween) {
    TweenSystem::Of(tween->GetWorld()).Add(tween);
    return tween;
  }
  static TweenHandle RegisterLinked(Transform& transform, TweenHandle tween);
};

}  // namespace engine
