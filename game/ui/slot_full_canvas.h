// The slots-full dialog: every parking space is taken; the player may keep on playing, for a
// price or for free, or close.
#pragma once

#include "game/ui/keep_playing_dialog.h"

#include <cstdint>

namespace Wirra::Game {

class SlotFullCanvas : public KeepPlayingDialog<SlotFullCanvas> {
 public:
  enum class Result : int32_t { Close = 0, KeepPlaying = 1 };

  // retryCost: the price shown on the paid panel; isFree shows the free panel instead. A
  // cancelled token ends the dialog as Close.
  engine::Task<Result> ShowAsync(int retryCost, bool isFree, engine::CancellationToken ct);
};

}  // namespace Wirra::Game
