// The dialogs over a running play: pause and settings, and the offer to buy a power-up run out.
// Game time stops while one is open; the settings' home button (or the pause dialog's quit)
// leaves the level the way a retry does.
#include "engine/core/world.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/puzzle/game.h"
#include "game/ui/buy_power_up_canvas.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/power_up_data.h"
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

engine::Task<> Game::BuyPowerUpAsync(const PowerUpData& powerUpData) {
  auto* dialog = Wirra::Game::BuyPowerUpCanvas::Instance();
  if (!dialog) co_return;
  const ItemId item = powerUpData.GetItemID();
  const int price = powerUpData.Price();
  const std::string name = powerUpData.PowerUpsType() == PowerUpsType::Teleport ? "Teleport" : "Fly";
  const int coins = InventoryManager::Get(ItemId::Coin);
  const bool affordable = coins >= price;
  const std::string message = affordable ? "Buy one " + name + " for " + std::to_string(price) + " coins?"
                                         : "Not enough coins: one " + name + " costs " + std::to_string(price) +
                                               ", you have " + std::to_string(coins) + ".";
  _paused = true;
  engine::Ref<Game> self(this);
  engine::World& world = GetWorld();
  const float timeScale = world.TimeScale();
  world.SetTimeScale(0);
  bool bought = co_await dialog->ShowAsync(message, price, affordable, GetCancellationTokenOnDestroy());
  if (!self) co_return;
  world.SetTimeScale(timeScale);
  _paused = false;
  // Paid and saved at once: a purchase is never lost, nor made twice.
  if (bought && InventoryManager::Reduce(ItemId::Coin, price)) {
    InventoryManager::Add(item, 1);
    SaveData::SaveInBackground();
  }
}

}  // namespace Velmora::Main
