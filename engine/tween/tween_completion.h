// Waiting for a tween from a coroutine:
//
//   co_await AwaitCompletion(Tweens::DoMove(car, exit, 0.6), GetCancellationTokenOnDestroy());
//
// The wait ends when the tween dies: normally when it completed or was killed, with
// OperationCanceledException when the token was cancelled. Cancelling the token kills the tween
// at once, where it stands (no jump to the end); an already-cancelled token kills it before the
// wait even begins. The coroutine resumes from the frame loop (after LateUpdate), never from
// inside the tween pass or the Cancel() call.
#pragma once

#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/core/cancellation.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenCompletion : public NodeAwaiter<TweenCompletion> {
 public:
  // Throws std::invalid_argument for a null handle.
  explicit TweenCompletion(TweenHandle tween, CancellationToken token = {});

  bool ReadyNow() const { return !_tween->IsActive(); }
  void OnRegister(World& world);
  bool Poll(World&) override { return !_tween->IsActive(); }
  void await_resume();

 private:
  TweenHandle _tween;
  CancellationRegistration _registration;
};

// Throws std::invalid_argument (at once, not through the task) for a null handle.
Task<> AwaitCompletion(TweenHandle tween, CancellationToken token = {});

}  // namespace engine
