// Drives the scene "Main": repairs the saved level, pays the first-play bonus, shows the home
// screen until play is pressed, closes the curtain and then plays level after level for as long
// as the scene lives.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Velmora::Main {

class Game;
class Home;

class MainScene : public engine::Component {
 public:
  static constexpr int FirstPlayBonus = 100;

  // --- authored ---
  engine::Ref<Game> _game;
  engine::Ref<Home> _home;

 protected:
  void Start() override;

 private:
  engine::Task<> MainLoop(engine::CancellationToken ct);
};

}  // namespace Velmora::Main
