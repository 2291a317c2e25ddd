// The level-complete screen: shows the coin reward, reveals the earned stars one by one and
// waits for continue, which stays dead until the reveal is over so it cannot be skipped. The
// present form also runs the bar towards the next present and, when the block is full, the
// present screen. The screen pays nothing; the caller pays around it.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "game/kit/singleton_component.h"
#include "game/progression/present_canvas.h"
#include "game/progression/present_progress.h"
#include "game/progression/present_progress_bar_ui.h"
#include "game/progression/star_ui.h"

#include <array>
#include <optional>

namespace Wirra::Game {

class CompleteCanvas : public SingletonComponent<CompleteCanvas> {
 public:
  // --- authored ---
  engine::Ref<engine::Button> _continueButton;
  engine::Ref<engine::Animator> _animator;
  std::array<engine::Ref<StarUI>, 3> _stars;  // in reveal order
  engine::Ref<engine::Text> _rewardText;
  engine::Ref<PresentProgressBarUI> presentProgressBarUI;
  // Optional: the card, which closes up over the bar's room when the bar is hidden (what sits
  // above the bar is pinned to the card's top, continue to its bottom), so the plain form shows
  // no empty band.
  engine::Ref<engine::LayoutRect> _card;
  float _cardHeightWithoutBar = 0, _cardHeightWithBar = 0;

  // starRate: stars to reveal, 0 to 3 (held inside that range). The present bar is hidden.
  engine::Task<> ShowAsync(int reward, int starRate, engine::CancellationToken ct);
  // With the present bar running from the progress's old rate to its rate, and the present
  // screen when that fills the block.
  engine::Task<> ShowAsync(int reward, int starRate, PresentProgress presentProgress,
                           PresentCanvas::PresentData presentData, engine::CancellationToken ct);

 private:
  struct Present {
    PresentProgress progress;
    PresentCanvas::PresentData data;
  };
  engine::Task<> RunAsync(int reward, int starRate, std::optional<Present> present, engine::CancellationToken ct);
};

}  // namespace Wirra::Game
