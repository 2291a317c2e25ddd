#include "game/ui/settings_canvas.h"

#include "game/kit/authored_field.h"
#include "game/kit/task_helper.h"

namespace Wirra::Game {

engine::Task<SettingsCanvas::Result> SettingsCanvas::ShowAsync(bool homeButton, engine::CancellationToken ct) {
  engine::Animator& animator = RequireAuthored(_animator, "SettingsCanvas", "_animator");
  engine::Button& close = RequireAuthored(_closeButton, "SettingsCanvas", "_closeButton");
  engine::Button& home = RequireAuthored(_homeButton, "SettingsCanvas", "_homeButton");
  // A hidden home button cannot be clicked, so only close (or cancellation) ends the dialog.
  home.GetSceneObject().SetActive(homeButton);
  animator.Play("Show");
  auto waitClose = [&close](engine::CancellationToken t) { return close.OnClickAsync(t); };
  auto waitHome = [&home](engine::CancellationToken t) { return home.OnClickAsync(t); };
  engine::Task<int> race = TaskHelper::WhenAnyWithCancellation(waitClose, waitHome, ct);
  int index = co_await race;
  // The dialog may have been torn down while it waited.
  if (_animator) _animator->Play("Hide");
  co_return index == 1 ? Result::Home : Result::Close;
}

}  // namespace Wirra::Game
