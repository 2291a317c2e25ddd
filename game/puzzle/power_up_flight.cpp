// The two power-up animations.
#include "game/puzzle/power_up_flight.h"

#include "engine/tween/tween_completion.h"
#include "engine/tween/tweens.h"

#include <algorithm>
#include <glm/gtx/quaternion.hpp>
#include <memory>

namespace Velmora::Main {
namespace {

// A tween of a 0..1 progress whose every step places the car through `place`.
engine::TweenHandle Progress(engine::SceneObject& car, double seconds, std::function<void(float)> place) {
  // Shared by both lambdas, because the tween goes on reading and writing it after this function
  // has returned.
  auto progress = std::make_shared<float>(0.0f);
  auto tween = engine::Tweens::To<float>([progress] { return *progress; },
                                         [progress, place](float value) {
                                           *progress = value;
                                           place(value);
                                         },
                                         1.0f, seconds);
  // Progress stays proportional to time, so a caller that wants easing shapes it inside `place`.
  tween->SetEase(engine::Ease::Linear);
  tween->SetLink(car);
  return tween;
}

}  // namespace

// A distance of 4 takes 1.0 second; from 8 on the time stays at 1.4.
double PowerUpFlight::FlySeconds(float distance) { return std::clamp(0.6 + distance / 10.0, 0.6, 1.4); }

engine::Task<> PowerUpFlight::TeleportAsync(CarCore& car, const ParkingSpace& space, engine::CancellationToken ct) {
  engine::Transform& transform = car.GetTransform();
  // Read before the first tween shrinks the car, since both halves and the final reset work from
  // the full scale.
  const engine::Vec3 scale = transform.LocalScale();
  const engine::Quat from = transform.Rotation();
  const engine::Vec3 target = space.CenterPosition();
  const engine::Quat squared = space.GetTransform().Rotation();
  // Out with a quarter turn, in with the next: the car seems to spin away and back.
  const engine::Quat spin = glm::angleAxis(glm::radians(90.0f), engine::kUp);
  // Named tweens: a lambda made inside a co_await expression is destroyed twice by GCC 12.
  engine::TweenHandle vanish =
      Progress(car.GetSceneObject(), TeleportHalfSeconds, [&transform, scale, from, spin](float t) {
        // The floor of 0.02 keeps the scale off zero, where the transform would have no inverse.
        transform.SetLocalScale(scale * std::max(1.0f - t, 0.02f));
        transform.SetRotation(glm::slerp(from, spin * from, t));
      });
  co_await engine::AwaitCompletion(vanish, ct);
  // The jump comes between the two tweens, while the car is at its smallest.
  transform.SetPosition(target);
  engine::TweenHandle appear =
      Progress(car.GetSceneObject(), TeleportHalfSeconds, [&transform, scale, squared, spin](float t) {
        transform.SetLocalScale(scale * std::max(t, 0.02f));
        // Starts a quarter turn before the space's rotation and ends on it, so the car keeps
        // turning the same way as when it vanished.
        transform.SetRotation(glm::slerp(glm::inverse(spin) * squared, squared, t));
      });
  co_await engine::AwaitCompletion(appear, ct);
  transform.SetLocalScale(scale);
  transform.SetRotation(squared);
}

// A single tween both moves and turns the car. The start and target are read once, so the path is
// fixed at take-off.
engine::Task<> PowerUpFlight::FlyAsync(CarCore& car, const ParkingSpace& space, engine::CancellationToken ct) {
  engine::Transform& transform = car.GetTransform();
  const engine::Vec3 start = transform.Position();
  const engine::Quat from = transform.Rotation();
  const engine::Vec3 target = space.CenterPosition();
  const engine::Quat squared = space.GetTransform().Rotation();
  const double seconds = FlySeconds(glm::distance(start, target));
  engine::TweenHandle flight =
      Progress(car.GetSceneObject(), seconds, [&transform, start, target, from, squared](float t) {
        // Eased along the ground, a parabola above it.
        float along = t * t * (3 - 2 * t);
        // Slow at both ends: at t = 0.25 the car has covered only about 0.16 of the way.
        engine::Vec3 p = glm::mix(start, target, along);
        // t * (1 - t) peaks at a quarter, so the factor 4 puts the top exactly FlyHeight above the
        // straight line: 1.875 at t = 0.25, 2.5 at 0.5, nothing at either end.
        p.y += 4 * FlyHeight * t * (1 - t);
        transform.SetPosition(p);
        transform.SetRotation(glm::slerp(from, squared, along));
      });
  co_await engine::AwaitCompletion(flight, ct);
  // Sets the exact end pose, whatever rounding the last step left.
  transform.SetPosition(target);
  transform.SetRotation(squared);
}

}  // namespace Velmora::Main
