/*
 * Both curtain moves share one coroutine and differ only in the animator state it plays and waits
 * for.
 */
#include "game/ui/transition_canvas.h"

#include "game/kit/animator_wait.h"
#include "game/kit/authored_field.h"

namespace Wirra::Game {

engine::Task<> TransitionCanvas::ShowAsync(engine::CancellationToken ct) { return PlayAsync("Show", std::move(ct)); }

engine::Task<> TransitionCanvas::HideAsync(engine::CancellationToken ct) { return PlayAsync("Hide", std::move(ct)); }

engine::Task<> TransitionCanvas::PlayAsync(std::string stateName, engine::CancellationToken ct) {
  // Checked before the animator is required, so a call cancelled beforehand neither needs nor
  // touches it.
  if (ct.IsCancellationRequested()) co_return;
  engine::Animator& animator = RequireAuthored(_animator, "TransitionCanvas", "_animator");
  engine::Task<> played = PlayAndWaitAsync(animator, std::move(stateName), ct);
  co_await played;
}

}  // namespace Wirra::Game
