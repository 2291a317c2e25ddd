/*
 * Runs the pause dialog as one coroutine: it checks the authored parts, plays "Show", waits for
 * the first click, plays "Hide" and returns the matching Result. Both races list the buttons in
 * the order close, resume, quit, settings, so the winner's index equals the Result's number;
 * reordering them would return the wrong choice.
 */
#include "game/ui/pause_canvas.h"

#include "engine/async/when_any.h"
#include "game/kit/authored_field.h"
#include "game/kit/task_helper.h"

namespace Wirra::Game {

engine::Task<PauseCanvas::Result> PauseCanvas::ShowAsync(engine::CancellationToken ct) {
  engine::Animator& animator = RequireAuthored(_animator, "PauseCanvas", "_animator");
  engine::Button& close = RequireAuthored(_closeButton, "PauseCanvas", "_closeButton");
  engine::Button& resume = RequireAuthored(_resuumeButton, "PauseCanvas", "_resuumeButton");
  engine::Button& quit = RequireAuthored(_quitButton, "PauseCanvas", "_quitButton");
  animator.Play("Show");
  auto waitClose = [&close](engine::CancellationToken t) { return close.OnClickAsync(t); };
  auto waitResume = [&resume](engine::CancellationToken t) { return resume.OnClickAsync(t); };
  auto waitQuit = [&quit](engine::CancellationToken t) { return quit.OnClickAsync(t); };
  int index = 0;
  // The settings button is optional, so it is tested here instead of going through RequireAuthored
  // like the other three.
  if (engine::Button* settings = _settingsButton.Get()) {
    // Four buttons: one race of their clicks under a token of its own, the losers cancelled.
    auto linked = engine::CancellationSource::CreateLinked(ct);
    engine::CancellationToken token = linked.Token();
    engine::Task<> closed = close.OnClickAsync(token), resumed = resume.OnClickAsync(token),
                   quitted = quit.OnClickAsync(token), set = settings->OnClickAsync(token);
    engine::Task<int> race = engine::WhenAny(closed, resumed, quitted, set);
    try {
      index = co_await race;
    } catch (const engine::OperationCanceledException&) {
      index = 0;  // cancelled from outside: ends as Close
    }
    // Ends the waits that lost the race, so no button is still awaited once the dialog hides.
    linked.Cancel();
    // Cancellation outranks a click: if resume won with index 1 but ct is cancelled by now, the
    // result is still Close.
    if (ct.IsCancellationRequested()) index = 0;
  } else {
    engine::Task<int> race = TaskHelper::WhenAnyWithCancellation(waitClose, waitResume, waitQuit, ct);
    index = co_await race;
  }
  // The dialog may have been torn down while it waited.
  if (_animator) _animator->Play("Hide");
  switch (index) {
    case 1:
      co_return Result::Resume;
    case 2:
      co_return Result::Quit;
    case 3:
      co_return Result::Settings;
    default:
      co_return Result::Close;
  }
}

}  // namespace Wirra::Game
