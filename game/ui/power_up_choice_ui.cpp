/*
 * Polls the game's power-up step each frame and turns it into button glows, a prompt and the
 * "Show" or "Hide" animation.
 */
#include "game/ui/power_up_choice_ui.h"

#include "game/puzzle/game.h"
#include "game/ui/power_ups_ui.h"

namespace Velmora::Main {

bool PowerUpChoiceUI::IsShown() const { return _animator && _animator->GetCurrentStateInfo().IsName("Show"); }

void PowerUpChoiceUI::Update() {
  Game* game = _game.Get();
  if (!game || !_text || !_animator) return;
  const Game::PowerUpStep step = game->GetPowerUpStep();
  const std::optional<PowerUpsType> type = game->ChosenPowerUp();
  // With no power-up chosen the empty optional equals neither type, so both glows go out.
  if (PowerUpsUI* teleport = _teleportUI.Get()) teleport->SetGlow(type == PowerUpsType::Teleport);
  if (PowerUpsUI* fly = _flyUI.Get()) fly->SetGlow(type == PowerUpsType::Fly);
  if (step == Game::PowerUpStep::None) {
    if (IsShown()) _animator->Play("Hide");
    return;
  }
  const char* line = step == Game::PowerUpStep::ChooseCar ? ChooseCarText : ChooseSpaceText;
  if (_text->GetText() != line) _text->SetText(line);
  // Played only on the change, since replaying every frame would keep restarting it.
  if (!IsShown()) _animator->Play("Show");
}

}  // namespace Velmora::Main
