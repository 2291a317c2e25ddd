// Pause and settings over a running play: game time stops while a dialog is open, and the
// settings' home button (or the pause dialog's quit) leaves the level the way a retry does.
#include "engine/core/world.h"
#include "game/puzzle/game.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/settings_canvas.h"

namespace Velmora::Main {

void Game::OnClickPauseButton() {
  if (_paused || !_cancellationTokenSource) return;
  PauseAsync().Forget();
}

engine::Task<> Game::PauseAsync() {
  auto* pause = Wirra::Game::PauseCanvas::Instance();
  if (!pause) co_return;
  _paused = true;
  engine::Ref<Game> self(this);
  engine::World& world = GetWorld();
  const float timeScale = world.TimeScale();
  world.SetTimeScale(0);
  engine::CancellationToken ct = GetCancellationTokenOnDestroy();
  bool home = false;
  while (true) {
    Wirra::Game::PauseCanvas::Result result = co_await pause->ShowAsync(ct);
    if (!self) co_return;
    if (result == Wirra::Game::PauseCanvas::Result::Settings) {
      auto* settings = Wirra::Game::SettingsCanvas::Instance();
      if (!settings) break;
      Wirra::Game::SettingsCanvas::Result chosen = co_await settings->ShowAsync(true, ct);
      if (!self) co_return;
      if (chosen == Wirra::Game::SettingsCanvas::Result::Home) {
        home = true;
        break;
      }
      continue;  // back to the pause dialog
    }
    home = result == Wirra::Game::PauseCanvas::Result::Quit;
    break;
  }
  world.SetTimeScale(timeScale);
  _paused = false;
  if (home && _cancellationTokenSource) {
    _homeRequested = true;
    OnClickRetryButton();
  }
}

}  // namespace Velmora::Main
