/*
 * Carries input from the pointer area, the buttons and Escape to the Game, and the game's start
 * event back to the two power-up buttons. Awake checks the required references and does the
 * wiring. Initialize and OnStartGame use their references without a further check, so they depend
 * on Awake having succeeded.
 */
#include "game/ui/game_ui.h"

#include "engine/input/input.h"
#include "engine/rx/rx.h"
#include "game/puzzle/game.h"
#include "game/ui/header_ui.h"
#include "game/ui/input_ui.h"
#include "game/ui/power_ups_tutorial_ui.h"
#include "game/ui/power_ups_ui.h"

#include <stdexcept>
#include <string>

namespace Velmora::Main {
namespace {

template <class T>
T& Required(const engine::Ref<T>& field, const char* name) {
  if (!field) throw std::logic_error(std::string("GameUI needs its ") + name);
  return *field.Get();
}

}  // namespace

void GameUI::Awake() {
  Game& game = Required(_game, "_game");
  // The handlers hold this reference and test it at each call, since a click can come after the
  // game is gone.
  engine::Ref<Game> gameRef(game);
  Required(_inputUI, "_inputUI").OnPointerDown = [gameRef](const engine::PointerEventData& e) {
    if (gameRef) gameRef->OnPointerDown(e);
  };
  // The definition is read at the click, so a button re-authored at run time still reports its own.
  for (PowerUpsUI* button : {&Required(_searchUI, "_searchUI"), &Required(_undoUI, "_undoUI")}) {
    engine::Ref<PowerUpsUI> buttonRef(*button);
    button->OnClick = [gameRef, buttonRef] {
      // A button with no definition at the time of the click reports nothing.
      if (gameRef && buttonRef && buttonRef->PowerUpsData()) gameRef->OnClickPowerUpsButton(*buttonRef->PowerUpsData());
    };
  }
  Required(_retryButton, "_retryButton").onClick.AddListener([gameRef] {
    if (gameRef) gameRef->OnClickRetryButton();
  });
  if (engine::Button* pause = _pauseButton.Get())
    pause->onClick.AddListener([gameRef] {
      if (gameRef) gameRef->OnClickPauseButton();
    });
  // Only the check is wanted here; Initialize uses the header later.
  Required(_header, "_header");
  engine::Ref<GameUI> self(*this);
  engine::AddTo(game.OnStartGame().Subscribe([self](engine::Unit) {
    if (self) self->OnStartGame();
  }),
                *this);
}

void GameUI::Update() {
  // Works whether or not a pause button is set, as it calls the game directly.
  if (_game && engine::Input::Of(GetWorld()).GetKeyDown(engine::KeyCode::Escape)) _game->OnClickPauseButton();
}

void GameUI::Initialize(int level) { _header->Initialize(level); }

void GameUI::Show() { GetSceneObject().SetActive(true); }

void GameUI::Hide() { GetSceneObject().SetActive(false); }

void GameUI::ShowTutorial() {
  if (_powerUpsTutorialUI) _powerUpsTutorialUI->ShowTutorial();
}

void GameUI::OnStartGame() {
  _searchUI->OnStartGame();
  _undoUI->OnStartGame();
}

}  // namespace Velmora::Main
