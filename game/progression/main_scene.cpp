#include "game/progression/main_scene.h"

#include "game/progression/home.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/puzzle/game.h"
#include "game/ui/transition_canvas.h"

#include <stdexcept>

namespace Velmora::Main {

void MainScene::Start() {
  // A level recorded as completed but not yet advanced (the game stopped on its complete
  // screen) continues with the next one.
  if (SaveData::CompletedLevel() >= SaveData::Level()) SaveData::SetLevel(SaveData::CompletedLevel() + 1);
  if (SaveData::IsFirstPlay()) {
    SaveData::SetIsFirstPlay(false);
    InventoryManager::Add(ItemId::Coin, FirstPlayBonus);
  }
  MainLoop(GetCancellationTokenOnDestroy()).Forget();
}

engine::Task<> MainScene::MainLoop(engine::CancellationToken ct) {
  auto* transition = Wirra::Game::TransitionCanvas::Instance();
  if (!transition) throw std::logic_error("the scene has no TransitionCanvas");
  while (true) {
    co_await _home->HomeLoopAsync(ct);
    co_await transition->ShowAsync(ct);
    do {
      _game->Initialize();
      _home->Hide();
      co_await _game->GameLoopAsync(ct);
      if (ct.IsCancellationRequested()) co_return;
      _game->Hide();
    } while (!_game->TakeHomeRequest());
    // Left for home (from the settings): the home screen comes up behind the closed curtain,
    // which then opens on it.
    _home->Show();
    co_await transition->HideAsync(ct);
  }
}

}  // namespace Velmora::Main
