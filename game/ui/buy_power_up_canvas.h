// The offer of one more charge of a power-up the player has run out of, in the keep-playing
// dialogs' shape: the price on the paid panel, a buy button and close. When the coins do not
// reach, it says so and the buy button stays dead.
#pragma once

#include "engine/ui/text.h"
#include "game/ui/keep_playing_dialog.h"

#include <string>

namespace Wirra::Game {

class BuyPowerUpCanvas : public KeepPlayingDialog<BuyPowerUpCanvas> {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _message;

  // True when buy was pressed (only possible when affordable).
  engine::Task<bool> ShowAsync(const std::string& message, int price, bool affordable, engine::CancellationToken ct) {
    if (_message) _message->SetText(message);
    if (_keepPlayingButton) _keepPlayingButton->interactable = affordable;
    return RunAsync("BuyPowerUpCanvas", price, false, std::move(ct));
  }
};

}  // namespace Wirra::Game
