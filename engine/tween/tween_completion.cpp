// Awaiting tweens on the task scheduler.
#include "engine/tween/tween_completion.h"

#include <stdexcept>

namespace engine {
namespace {

World& WorldOf(const TweenHandle& tween) {
  if (!tween) throw std::invalid_argument("awaiting a null tween handle");
  return tween->GetWorld();
}

Task<> AwaitTween(TweenHandle tween, CancellationToken token) {
  co_await TweenCompletion(std::move(tween), std::move(token));
}

}  // namespace

TweenCompletion::TweenCompletion(TweenHandle tween, CancellationToken token)
    : NodeAwaiter(WorldOf(tween), std::move(token), Timing::AfterLateUpdate), _tween(std::move(tween)) {}

void TweenCompletion::OnRegister(World&) {
  // Killing from the cancel callback stops the tween in the very frame the cancel happened; the
  // coroutine itself still resumes from the scheduler.
  std::weak_ptr<Tween> weak = _tween;
  _registration = token.Register([weak] {
    if (auto tween = weak.lock()) tween->Kill();
  });
}

void TweenCompletion::await_resume() {
  _registration.Dispose();
  if (canceled) {
    // Also covers a token cancelled before the wait began, and the world shutting down.
    _tween->Kill();
    throw OperationCanceledException(token);
  }
}

Task<> AwaitCompletion(TweenHandle tween, CancellationToken token) {
  WorldOf(tween);
  return AwaitTween(std::move(tween), std::move(token));
}

}  // namespace engine
