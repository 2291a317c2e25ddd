#include "game/progression/present_canvas.h"

#include "game/kit/animator_wait.h"
#include "game/kit/authored_field.h"

namespace Wirra::Game {

engine::Task<> PresentCanvas::ShowAsync(PresentData present, engine::CancellationToken ct) {
  engine::Animator& animator = RequireAuthored(_animator, "PresentCanvas", "_animator");
  engine::Button& claim = RequireAuthored(_claimButton, "PresentCanvas", "_claimButton");
  RequireAuthored(_icon, "PresentCanvas", "_icon").sprite = present.Icon;
  RequireAuthored(_amount, "PresentCanvas", "_amount").SetText("\u00d7" + std::to_string(present.Amount));
  // A showing cut short by cancellation leaves the animator switched off; it must run again for
  // this "Show" to play through.
  animator.SetEnabled(true);
  engine::Task<> shown = PlayAndWaitAsync(animator, "Show", ct);
  co_await shown;
  // Holds the shown pose while the player looks at the present.
  animator.SetEnabled(false);
  engine::Task<> claimed = claim.OnClickAsync(ct);
  co_await claimed;
  if (_animator) {
    _animator->SetEnabled(true);
    _animator->Play("Hide");
  }
}

}  // namespace Wirra::Game
