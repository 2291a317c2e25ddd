/*
 * Shows the stuck prompt while the game has no move left, and passes its buttons on to the game.
 * Awake wires the clicks once; Update polls the game each frame and plays "Show" or "Hide" only
 * when the animator's state disagrees. The power-up buttons have no state of their own: what they
 * offer is worked out from the in-game buttons' definitions, the saved level and the inventory.
 */
#include "game/ui/stuck_prompt_ui.h"

#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/puzzle/game.h"
#include "game/ui/power_up_data.h"
#include "game/ui/power_ups_ui.h"

namespace Velmora::Main {
namespace {

// Offered when unlocked at the saved level and owned.
bool Offered(const PowerUpsUI* ui) {
  // A missing in-game button or definition counts as not offered, so its prompt button is hidden.
  const Velmora::PowerUpData* data = ui ? ui->PowerUpsData() : nullptr;
  return data && SaveData::Level() >= data->UnlockLevel() && InventoryManager::Get(data->GetItemID()) > 0;
}

void Offer(engine::Button* button, const PowerUpsUI* ui) {
  if (!button) return;
  bool offered = Offered(ui);
  if (button->GetSceneObject().ActiveSelf() != offered) button->GetSceneObject().SetActive(offered);
}

}  // namespace

bool StuckPromptUI::IsShown() const { return _animator && _animator->GetCurrentStateInfo().IsName("Show"); }

void StuckPromptUI::Awake() {
  engine::Ref<StuckPromptUI> self(*this);
  if (engine::Button* retry = _retryButton.Get())
    retry->onClick.AddListener([self] {
      if (self && self->_game) self->_game->OnClickRetryButton();
    });
  // Builds the click handler for either power-up. It keeps a pointer to the member, not the button
  // itself, so _teleportUI or _flyUI is read at the time of the click.
  auto use = [self](engine::Ref<PowerUpsUI> StuckPromptUI::*field) {
    return [self, field] {
      if (!self || !self->_game) return;
      if (PowerUpsUI* ui = ((*self.Get()).*field).Get(); ui && ui->PowerUpsData())
        self->_game->OnClickPowerUpsButton(*ui->PowerUpsData());
    };
  };
  if (engine::Button* teleport = _teleportButton.Get()) teleport->onClick.AddListener(use(&StuckPromptUI::_teleportUI));
  if (engine::Button* fly = _flyButton.Get()) fly->onClick.AddListener(use(&StuckPromptUI::_flyUI));
}

void StuckPromptUI::Update() {
  Game* game = _game.Get();
  if (!game || !_animator) return;
  // A power-up step in progress or a pause also takes the prompt down, even though the lot is
  // still stuck.
  bool stuck = game->IsStuck() && game->GetPowerUpStep() == Game::PowerUpStep::None && !game->IsPaused();
  if (!stuck) {
    if (IsShown()) _animator->Play("Hide");
    return;
  }
  // Refreshed on every stuck frame, so a count that reaches zero or is topped up changes the
  // buttons while the prompt is open.
  Offer(_teleportButton.Get(), _teleportUI.Get());
  Offer(_flyButton.Get(), _flyUI.Get());
  if (!IsShown()) _animator->Play("Show");
}

}  // namespace Velmora::Main
