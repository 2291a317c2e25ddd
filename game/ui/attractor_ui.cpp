/*
 * Drives the object with a tween sequence built anew for each flight. With _spread it waits,
 * bursts to a random point near the start, waits again and flies to the end; otherwise it waits
 * once and flies straight. _animationSequence keeps the current flight, so that a new one can
 * replace it and ForceCompleteAnimation can finish it.
 */
#include "game/ui/attractor_ui.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace Velmora::Main {
namespace {

// Uniform over the disc: the square root keeps points from bunching at the centre.
engine::Vec2 InsideUnitCircle() {
  float angle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  // A random value of 0.25 gives radius 0.5, so a quarter of the points fall in the inner half,
  // which holds a quarter of the area.
  float radius = std::sqrt(engine::Random::Value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

void AttractorUI::Awake() {
  _rectTransform = engine::LayoutRect::Of(GetSceneObject());
  if (!_rectTransform) throw std::logic_error("AttractorUI on \"" + GetSceneObject().Name() + "\" needs a LayoutRect");
}

void AttractorUI::PlayAnimation(engine::Vec3 startPoint, engine::Vec3 endPoint, float delay,
                                std::function<void()> onComplete) {
  if (_animationSequence) _animationSequence->Kill(false);
  engine::SceneObject& self = GetSceneObject();
  engine::Transform& transform = GetTransform();
  auto sequence = engine::Tweens::NewSequence();
  sequence->SetLink(self);
  _animationSequence = sequence;
  transform.SetPosition(startPoint);

  if (_spread) {
    engine::Vec2 r = InsideUnitCircle();
    engine::Vec3 burstPoint = startPoint + engine::Vec3(_spreadDistance * r.x, _spreadDistance * r.y, 0);
    // Invisible and half turned at the start point until the burst begins.
    transform.SetLocalScale(engine::Vec3(0));
    // Held by both lambdas of the spin, which run after this method has returned.
    auto angle = std::make_shared<float>(180.0f);
    transform.SetLocalEulerAngles({0, 0, *angle});
    engine::Transform* t = &transform;
    auto spin = engine::Tweens::To<float>(
        [angle] { return *angle; },
        [angle, t](float degrees) {
          *angle = degrees;
          t->SetLocalEulerAngles({0, 0, degrees});
        },
        360.0f, _spreadDuration);
    spin->SetLink(self)->SetEase(engine::Ease::Linear);
    // The two waits add up to delay, so it still spaces the arrivals in full. With delay 0.4 and
    // the default durations, the burst runs from 0.08 to 0.38, the flight starts at 0.70 and lands
    // at 1.20 seconds.
    sequence->AppendInterval(delay * 0.2)
        ->Append(engine::Tweens::DoMove(transform, burstPoint, _spreadDuration)->SetEase(engine::Ease::OutBack))
        ->Join(engine::Tweens::DoScale(transform, 1.0f, _spreadDuration)->SetEase(engine::Ease::OutBack))
        ->Join(spin)
        ->AppendInterval(delay * 0.8)
        ->Append(engine::Tweens::DoMove(transform, endPoint, _attractorDuration)->SetEase(engine::Ease::InCubic));
  } else {
    sequence->AppendInterval(delay)->Append(engine::Tweens::DoMove(transform, endPoint, _attractorDuration));
  }
  if (onComplete) sequence->OnComplete(std::move(onComplete));
}

void AttractorUI::ForceCompleteAnimation() {
  // Before the first PlayAnimation there is no sequence, and the call does nothing.
  if (_animationSequence) _animationSequence->Complete();
}

}  // namespace Velmora::Main
