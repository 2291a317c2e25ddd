#include "game/progression/home.h"

#include "game/progression/home_ui.h"

namespace Velmora::Main {

void Home::Initialize() { _homeUI->Initialize(); }

void Home::Hide() { _homeUI->Hide(); }

void Home::Show() { _homeUI->Show(); }

engine::Task<> Home::HomeLoopAsync(engine::CancellationToken ct) {
  _homeUI->Show();
  // No mission is ever offered, so the mission step (show the mission, fly the stars in, claim
  // a full gauge) is not reached from here.
  _homeUI->HideMission();
  co_await _homeUI->WaitUntilClicked(ct);
}

}  // namespace Velmora::Main
