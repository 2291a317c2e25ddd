/*
 * Polls layer 0 until its state has played through, optionally starting a named state first.
 */
#include "game/kit/animator_wait.h"

namespace Wirra::Game {

engine::Task<> WaitForStateEndAsync(engine::Animator& animator, engine::CancellationToken ct) {
  engine::Ref<engine::Animator> alive(animator);
  // A destroyed animator also satisfies the condition, so the wait ends and the check below turns
  // it into a cancellation.
  engine::WaitUntil playedThrough([alive] { return !alive || alive->GetCurrentStateInfo(0).normalizedTime >= 1.0f; },
                                  ct);
  co_await playedThrough;
  // A screen torn down mid-animation has nothing left to wait for.
  if (!alive) throw engine::OperationCanceledException(ct);
}

// Not a coroutine: Play runs during the call itself, before the returned task is awaited.
engine::Task<> PlayAndWaitAsync(engine::Animator& animator, std::string stateName, engine::CancellationToken ct) {
  animator.Play(stateName);
  return WaitForStateEndAsync(animator, std::move(ct));
}

}  // namespace Wirra::Game
