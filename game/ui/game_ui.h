// The in-game screen: joins the full-screen pointer area, the two power-up buttons and their
// tutorial bubble, and the retry button to the game controller, and holds the header.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace Velmora::Main {

class Game;
class HeaderUI;
class InputUI;
class PowerUpsUI;
class PowerUpsTutorialUI;
class CoinUI;
class AttractorController;

class GameUI : public engine::Component {
 public:
  // --- authored (all required but the tutorial bubble) ---
  engine::Ref<Game> _game;
  engine::Ref<HeaderUI> _header;
  engine::Ref<InputUI> _inputUI;
  engine::Ref<PowerUpsUI> _searchUI;
  engine::Ref<PowerUpsUI> _undoUI;
  engine::Ref<engine::Button> _retryButton;
  engine::Ref<PowerUpsTutorialUI> _powerUpsTutorialUI;
  engine::Ref<engine::Button> _pauseButton;         // optional
  engine::Ref<CoinUI> _coinUI;                      // optional: the header's coin counter
  engine::Ref<AttractorController> _coinAttractor;  // optional: flies rewards into it

  void Initialize(int level);
  void Show();
  void Hide();
  void ShowTutorial();
  // Each power-up button re-checks its unlock level.
  void OnStartGame();

 protected:
  // Wires the pointer area, the power-up buttons and retry to the game, and listens for the
  // start of every play. A missing required field throws std::logic_error naming it.
  void Awake() override;
  // Escape (and a phone's back key, which the window reports as Escape) pauses the play.
  void Update() override;
};

}  // namespace Velmora::Main
