/*
 * Runs one showing as a single coroutine, with both authored references required before anything
 * plays.
 */
#include "game/progression/fail_canvas.h"

#include "game/kit/authored_field.h"

namespace Wirra::Game {

engine::Task<> FailCanvas::ShowAsync(engine::CancellationToken ct) {
  engine::Animator& animator = RequireAuthored(_animator, "FailCanvas", "_animator");
  engine::Button& continueButton = RequireAuthored(_continueButton, "FailCanvas", "_continueButton");
  animator.Play("Show");
  engine::Task<> pressed = continueButton.OnClickAsync(ct);
  co_await pressed;
  // Tested again because the animator may be gone after the wait.
  if (_animator) _animator->Play("Hide");
}

}  // namespace Wirra::Game
