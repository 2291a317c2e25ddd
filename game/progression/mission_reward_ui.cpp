/*
 * Animates the badge with two sequences that share one handle: one presents it at the centre, the
 * other shrinks it and puts it back. Each start kills the sequence before it, so the two do not
 * pull on the badge together. Initialize must run first, since it records the place HideAsync
 * returns to.
 */
#include "game/progression/mission_reward_ui.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween_completion.h"
#include "engine/tween/tweens.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Velmora::Main {
namespace {

// Only y is driven; x is read afresh at each step, so a horizontal change made meanwhile survives.
engine::TweenHandle MoveAnchoredY(engine::LayoutRect& rect, float y, double duration) {
  engine::LayoutRect* r = &rect;
  auto tween = engine::Tweens::To<float>([r] { return r->AnchoredPosition().y; },
                                         [r](float value) { r->SetAnchoredPosition({r->AnchoredPosition().x, value}); }, y,
                                         duration);
  tween->SetLink(rect.GetSceneObject());
  return tween;
}

}  // namespace

void MissionRewardUI::StopAnimations() {
  if (_sequence) _sequence->Kill();
}

void MissionRewardUI::Initialize(int amount) {
  _rectTransform = engine::LayoutRect::Of(GetSceneObject());
  if (!_rectTransform) throw std::logic_error("MissionRewardUI \"" + GetSceneObject().Name() + "\" needs a LayoutRect");
  // The resting place is wherever the badge stands now, so this must run while it is at home.
  _defaultPosition = GetTransform().Position();
  _text->SetText(fmt::format("\u00d7{0}", amount));
  StopAnimations();
  // HideAsync leaves the scale at 0, and without this reset the next reward would stay invisible.
  GetTransform().SetLocalScale(engine::Vec3(1));
}

engine::Task<> MissionRewardUI::MoveCenterAsync(engine::CancellationToken ct) {
  if (_getParticle) _getParticle->Play();
  StopAnimations();
  engine::Transform& badge = GetTransform();
  _sequence = engine::Tweens::NewSequence();
  _sequence->SetLink(GetSceneObject());
  // The pulse takes two passes of 0.1 s, the pause 0.2 s, and the joined move, growth and ribbon
  // drop 0.5 s together: 0.9 s in all.
  _sequence->Append(engine::Tweens::DoScale(badge, 1.2f, 0.1)->SetLoops(2, engine::LoopType::Yoyo))
      ->AppendInterval(0.2)
      ->Append(engine::Tweens::DoMove(badge, _rewardCenterPoint->GetTransform().Position(), 0.5))
      ->Join(engine::Tweens::DoScale(badge, 2.0f, 0.5))
      ->Join(MoveAnchoredY(*_ribbon, -40.0f, 0.5));
  // The local handle keeps the wait on this sequence even if a later call replaces the member.
  engine::TweenHandle sequence = _sequence;
  co_await engine::AwaitCompletion(sequence, ct);
}

engine::Task<> MissionRewardUI::HideAsync(engine::CancellationToken ct) {
  StopAnimations();
  engine::Transform& badge = GetTransform();
  _sequence = engine::Tweens::NewSequence();
  _sequence->SetLink(GetSceneObject());
  // The callback follows the shrink, so the jump home happens at scale 0, unseen.
  _sequence->Append(engine::Tweens::DoScale(badge, 0.0f, 0.2)->SetEase(engine::Ease::InBack))->AppendCallback([this] {
    GetTransform().SetPosition(_defaultPosition);
    if (_ribbon) _ribbon->SetAnchoredPosition({_ribbon->AnchoredPosition().x, 0.0f});
  });
  engine::TweenHandle sequence = _sequence;
  co_await engine::AwaitCompletion(sequence, ct);
}

}  // namespace Velmora::Main
