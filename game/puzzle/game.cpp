#include "game/puzzle/game.h"

#include "engine/async/awaitables.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/kit/layout_rect_extensions.h"
#include "game/kit/task_helper.h"
#include "game/progression/complete_canvas.h"
#include "game/progression/fail_canvas.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/game_settings.h"
#include "game/puzzle/parking_space.h"
#include "game/services/analytics_manager.h"
#include "game/services/haptic_manager.h"
#include "game/ui/attractor_controller.h"
#include "game/ui/coin_ui.h"
#include "game/ui/game_ui.h"
#include "game/ui/power_up_data.h"
#include "game/ui/transition_canvas.h"

#include <stdexcept>
#include <string>

namespace Velmora::Main {
namespace {

// The screens the level loop needs; a scene without one is a broken scene, said plainly.
template <class T>
T& ScreenOf(const char* name) {
  T* screen = T::Instance();
  if (!screen) throw std::logic_error(std::string("the scene has no ") + name);
  return *screen;
}

}  // namespace

void Game::Initialize() {
  int level = SaveData::Level();
  const LevelData& levelData = _levelMaster->Get(level);
  _gameUI->Initialize(level);
  _presentProgress.emplace(GameSettings::PresentDistance, SaveData::CompletedLevel());
  CreateStage(levelData);
}

void Game::CreateStage(const LevelData& levelData) {
  _stage = engine::Ref<Stage>(_stageProvider->CreateStage(levelData));
  _stage->Initialize();
}

void Game::DestroyStage() {
  if (Stage* stage = _stage.Get()) engine::World::Current().Destroy(stage->GetSceneObject());
}

void Game::Hide() { _gameUI->Hide(); }

engine::Task<> Game::GameLoopAsync(engine::CancellationToken ct) {
  _gcts = engine::CancellationSource::CreateLinked(ct);
  engine::CancellationSource gcts = *_gcts;  // shares the source's state
  engine::CancellationToken gct = gcts.Token();
  int level = SaveData::Level();
  AnalyticsManager::SendLevelStartEvent(level);

  GameResult result = GameResult::None;
  if (!gct.IsCancellationRequested()) {
    bool cancelled = false;
    try {
      _onStartGame.OnNext();
      _gameUI->Show();
      _gameUI->ShowTutorial();
      co_await ScreenOf<Wirra::Game::TransitionCanvas>("TransitionCanvas").HideAsync(gct);
      result = co_await PlayAsync(gcts);
      if (gct.IsCancellationRequested()) result = GameResult::None;
    } catch (const engine::OperationCanceledException&) {
      cancelled = true;
    }
    // The scene going away (a quit, a scene reload) while the curtain opened or the play ran:
    // the loop ends here, the stage stays and nothing is reported or recorded. The play's race
    // turns that cancellation into "no result" rather than an error, so the caller's token is
    // what tells a quit from a retry. A retry that lands before the race has begun (the play's
    // first frame) is still a retry: it ends the level without a result like any other, or the
    // main loop would build the next stage on top of this one.
    if (ct.IsCancellationRequested()) co_return;
    if (cancelled) result = GameResult::None;
  }

  if (result == GameResult::Complete) {
    AnalyticsManager::SendLevelCompleteEvent(level, 0);
    const int starRate = 3;
    // The whole win (the completion, the next level, the present count and the reward) is
    // recorded and written in one save before the screen opens, so a game closed or killed on
    // the complete screen keeps all of it; the screen then presents what was already paid.
    SaveData::SetCompletedLevel(level);
    _presentProgress->SetValue(level);
    SaveData::SetLevel(level + 1);
    SaveData::SetPresentCount(SaveData::PresentCount() + 1);
    // The header's counter waits for the coins to fly in from the complete screen.
    if (CoinUI* coins = _gameUI->_coinUI.Get()) coins->HoldBack(GameSettings::CompleteReward);
    InventoryManager::Add(ItemId::Coin, GameSettings::CompleteReward);
    InventoryManager::Add(ItemId::Star, starRate);
    // Written behind this frame; the screen opens in the next one, once the win is on the disk.
    engine::Task<bool> saved = SaveData::SaveAsync(gct);
    FlyRewardInAsync(GameSettings::CompleteReward, gct).Forget();
    try {
      co_await saved;
      co_await ScreenOf<Wirra::Game::CompleteCanvas>("CompleteCanvas")
          .ShowAsync(GameSettings::CompleteReward, starRate, gct);
    } catch (...) {
      if (CoinUI* coins = _gameUI ? _gameUI->_coinUI.Get() : nullptr) coins->ReleaseAll();
      throw;
    }
    // Continue pressed before every coin arrived: the rest land at once.
    if (AttractorController* attractor = _gameUI->_coinAttractor.Get(); attractor && attractor->IsPlaying())
      attractor->ForceCompleteClaimAnimation();
    if (CoinUI* coins = _gameUI->_coinUI.Get()) coins->ReleaseAll();
  } else if (result == GameResult::Fail) {
    AnalyticsManager::SendLevelFailedEvent(level);
    co_await ScreenOf<Wirra::Game::FailCanvas>("FailCanvas").ShowAsync(gct);
  } else {
    AnalyticsManager::SendLevelFailedEvent(level);
  }

  // After a retry the token is cancelled and the curtain closes at once. A quit while it closes
  // ends the loop here: the win, if any, is already on disk and the quit writes the rest.
  co_await ScreenOf<Wirra::Game::TransitionCanvas>("TransitionCanvas").ShowAsync(gct);
  if (ct.IsCancellationRequested()) co_return;
  DestroyStage();
  SaveData::SaveInBackground();
  if (!gcts.IsCancellationRequested()) gcts.Cancel();
  _gcts.reset();
}

engine::Task<> Game::FlyRewardInAsync(int reward, engine::CancellationToken ct) {
  CoinUI* coins = _gameUI->_coinUI.Get();
  AttractorController* attractor = _gameUI->_coinAttractor.Get();
  auto* screen = Wirra::Game::CompleteCanvas::Instance();
  if (!coins || !attractor || !screen) co_return;
  engine::Ref<CoinUI> coinsRef(coins);
  engine::Ref<AttractorController> attractorRef(attractor);
  engine::Ref<Wirra::Game::CompleteCanvas> screenRef(screen);
  // Once the stars have shown, the reward's coins leave its label for the header.
  engine::WaitUntil revealed(
      [screenRef] { return !screenRef || (screenRef->_continueButton && screenRef->_continueButton->interactable); },
      ct);
  co_await revealed;
  if (!coinsRef || !attractorRef || !screenRef || coinsRef->HeldBack() == 0 || attractorRef->IsPlaying()) co_return;
  auto* from = engine::LayoutRect::Of(screenRef->_rewardText->GetSceneObject());
  auto* to = engine::LayoutRect::Of(coinsRef->GetSceneObject());
  if (!from || !to) co_return;
  attractorRef->PlayClaimAnimation(reward, LayoutRectExtensions::GetWorldCenter(*from),
                                   LayoutRectExtensions::GetWorldCenter(*to), [coinsRef](int share) {
                                     if (coinsRef) coinsRef->Release(share);
                                   });
}

engine::Task<GameResult> Game::PlayAsync(engine::CancellationSource cts) {
  _cancellationTokenSource = cts;
  engine::CancellationToken ct = cts.Token();
  GameResult gameResult = GameResult::None;
  co_await engine::NextFrame(ct);
  WatchForStuck();

  bool cancelled = false;
  try {
    auto waitComplete = [this](engine::CancellationToken t) {
      return engine::WaitUntilAsync([this] { return IsComplete(); }, t);
    };
    auto waitFail = [this](engine::CancellationToken t) {
      return engine::WaitUntilAsync([this] { return IsFail(); }, t);
    };
    engine::Task<int> race = Wirra::Game::TaskHelper::WhenAnyWithCancellation(waitComplete, waitFail, ct);
    int index = co_await race;
    // A cancelled race reports index 0, so the token is asked first.
    if (ct.IsCancellationRequested()) {
      cancelled = true;
    } else {
      gameResult = index == 0 ? GameResult::Complete : GameResult::Fail;
      co_await engine::Delay(0.5, ct);
      if (_confettiParticle) _confettiParticle->Play();
      co_await engine::Delay(0.5, ct);
    }
  } catch (const engine::OperationCanceledException&) {
    // A retry during the confetti second throws the completion away, and its celebration too:
    // confetti already falling is swept off before the level is built again.
    cancelled = true;
    if (_confettiParticle) _confettiParticle->Stop(true, true);
  }
  // Retry acts only while a play runs: once it has ended, the loop's own awaits must not be
  // cancelled from outside (the loop would end without closing the curtain or saving).
  _cancellationTokenSource.reset();
  _disposable.Clear();
  _isStuck = false;
  CancelPowerUp();
  if (cancelled) co_return GameResult::None;

  Tandri::Haptics::HapticManager::Play(Tandri::Haptics::HapticType::Success);
  co_return gameResult;
}

bool Game::IsComplete() const {
  if (Stage* stage = _stage.Get(); stage && stage->IsCompleted()) return true;
  return engine::Input::Of(engine::World::Current()).GetKeyDown(engine::KeyCode::C);
}

void Game::OnPointerDown(const engine::PointerEventData& event) {
  engine::Camera* camera = engine::Camera::Main();
  Stage* stage = _stage.Get();
  if (!camera || !stage || _paused) return;
  engine::RaycastHit hit;
  bool any = engine::Physics::Raycast(camera->ScreenPointToRay(event.position), hit);
  if (stage->IsCompleted()) return;
  if (_powerUpChoice) {
    OnPowerUpTap(any ? hit.sceneObject : nullptr);
    return;
  }
  if (!any) return;
  engine::SceneObject& object = *hit.sceneObject;
  if (object.CompareTag(kParkingSpaceTag)) {
    CarCore* car = _selectedCar.Get();
    auto* space = object.GetComponent<ParkingSpace>();
    if (!car || !space || space->IsLocked()) return;
    space->Select();
    car->BeginMove(*space);
    car->Unselect();
    _selectedCar.Reset();
  } else if (object.CompareTag(kCarTag)) {
    auto* car = object.GetComponentInParent<CarCore>();
    // A moving car counts as not waiting: it cannot be sent somewhere else mid-drive.
    if (!car || !car->IsSelectable()) return;
    if (car == _selectedCar.Get()) {
      car->Unselect();
      _selectedCar.Reset();
      return;
    }
    if (CarCore* previous = _selectedCar.Get()) previous->Unselect();
    _selectedCar = engine::Ref<CarCore>(car);
    car->Select();
  }
}

void Game::OnClickPowerUpsButton(const PowerUpData& powerUpData) {
  if (InventoryManager::Get(powerUpData.GetItemID()) == 0) {
    // None left: one more can be bought with coins, where the power-up is for sale.
    if (powerUpData.Price() > 0 && !_paused && _cancellationTokenSource) BuyPowerUpAsync(powerUpData).Forget();
    return;
  }
  // A second tap on the button whose choice is running cancels it.
  const bool again = _powerUpChoice && _powerUpChoice->type == powerUpData.PowerUpsType();
  switch (powerUpData.PowerUpsType()) {
    case PowerUpsType::Teleport:
      if (again)
        CancelPowerUp();
      else
        Teleport();
      break;
    case PowerUpsType::Fly:
      if (again)
        CancelPowerUp();
      else
        Fly();
      break;
    default:
      throw std::out_of_range("unexpected power-up type " +
                              std::to_string(static_cast<int>(powerUpData.PowerUpsType())));
  }
}

void Game::OnClickRetryButton() {
  if (!_cancellationTokenSource) return;
  engine::CancellationSource source = *_cancellationTokenSource;
  _cancellationTokenSource.reset();
  source.Cancel();
}

}  // namespace Velmora::Main
