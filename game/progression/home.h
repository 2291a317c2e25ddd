// The home screen's controller: shows the home view and waits for the play button. The mission
// step runs only when a mission is on offer, which the game does not do.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Velmora::Main {

class HomeUI;

class Home : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<HomeUI> _homeUI;

  bool AvailableMission() const { return false; }

  void Initialize();
  void Hide();
  void Show();
  // Shows the home screen; completes when play is pressed.
  engine::Task<> HomeLoopAsync(engine::CancellationToken ct);
};

}  // namespace Velmora::Main
