// The play-and-wait routine.
#include "game/kit/animator_extensions.h"

// Starts an animator state and reports when it has played through. Play launches PlayRoutine
// detached, so callers get no task to await; the behaviour's destroy token is what ends it early.
void AnimatorExtensions::Play(engine::Animator& animator, engine::Component& behaviour, const std::string& stateName,
                              int layer, float normalizedTime, std::function<void()> onComplete) {
  PlayRoutine(animator, stateName, layer, normalizedTime, std::move(onComplete), behaviour.GetCancellationTokenOnDestroy())
      .Forget();
}

engine::Task<> AnimatorExtensions::PlayRoutine(engine::Animator& animator, std::string stateName, int layer,
                                               float normalizedTime, std::function<void()> onComplete,
                                               engine::CancellationToken token) {
  engine::Ref<engine::Animator> alive(animator);
  animator.Play(stateName, layer, normalizedTime);
  // Progress is first read a frame after Play, so a finished earlier state cannot end the wait at
  // once.
  co_await engine::NextFrame(token);
  while (alive && alive->GetCurrentStateInfo(layer).normalizedTime < 1.0f) co_await engine::NextFrame(token);
  // A destroyed animator also ends the loop, and then the callback is skipped.
  if (alive && onComplete) onComplete();
}
