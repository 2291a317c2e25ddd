// The game controller: runs one level at a time. The main loop calls Initialize to build the
// saved level's stage, awaits GameLoopAsync for the whole level and calls Hide between levels.
// Inside a level it turns taps into car selection and parking-space choice, races the stage's
// completion against failure, and at the end reports analytics, records progress, pays the
// reward behind the complete screen and closes the curtain over the stage.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/disposable.h"
#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/rx/subject.h"
#include "engine/ui/pointer_events.h"
#include "game/progression/present_progress.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game_result.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/stage_provider.h"
#include "game/ui/power_ups_type.h"

#include <memory>
#include <optional>
#include <utility>

namespace Velmora {
class PowerUpData;
class PowerUpsData;
}  // namespace Velmora

namespace Velmora::Main {

class GameUI;
class ParkingSpace;

class Game : public engine::Component {
 public:
  // --- authored ---
  std::shared_ptr<const LevelMaster> _levelMaster;
  engine::Ref<StageProvider> _stageProvider;
  engine::Ref<GameUI> _gameUI;
  std::shared_ptr<const PowerUpsData> _powerUpsData;  // held for the power-up operations
  engine::Ref<engine::ParticleSystem> _confettiParticle;

  // Builds and initialises the saved level's stage; the in-game screen stays hidden.
  void Initialize();
  void Hide();
  engine::Task<> GameLoopAsync(engine::CancellationToken ct);

  engine::Observable<engine::Unit> OnStartGame() const { return _onStartGame.AsObservable(); }
  void OnPointerDown(const engine::PointerEventData& event);
  void OnClickPowerUpsButton(const PowerUpData& powerUpData);
  // Ends the current play without a result; nothing when no play is running.
  void OnClickRetryButton();
  // Opens the pause dialog over a running play (game time stops until it closes); its settings
  // entry opens the settings dialog, whose home button leaves the level as a retry does.
  void OnClickPauseButton();
  bool IsPaused() const { return _paused; }
  // No car is on its way and none can drive anywhere: the player can only retry or use a
  // power-up. Decided each time the last car comes to rest.
  bool IsStuck() const { return _isStuck; }
  // Whether the last play was left for the home screen; reading it clears it.
  bool TakeHomeRequest() { return std::exchange(_homeRequested, false); }

  // For tests and tools: the stage being played (null once destroyed) and the selection.
  Stage* CurrentStage() const { return _stage.Get(); }
  CarCore* SelectedCar() const { return _selectedCar.Get(); }

  // --- power-ups: a tap on the button starts a choice of a car, then of a free space ---
  enum class PowerUpStep { None, ChooseCar, ChooseSpace };
  PowerUpStep GetPowerUpStep() const;
  std::optional<PowerUpsType> ChosenPowerUp() const;
  CarCore* PowerUpCar() const { return _powerUpChoice ? _powerUpChoice->car.Get() : nullptr; }
  // A car is being carried by a power-up; no other choice starts until it has landed.
  bool IsLandingPowerUp() const { return _landings > 0; }
  void CancelPowerUp();

 protected:
  void OnDestroy() override { _disposable.Dispose(); }

 private:
  void CreateStage(const LevelData& levelData);
  void DestroyStage();
  engine::Task<GameResult> PlayAsync(engine::CancellationSource cts);
  bool IsComplete() const;
  bool IsFail() const { return false; }  // the game has no failure condition
  // Start the choice of a car and a space; false when no play is running or a car still flies.
  bool Teleport() { return StartPowerUp(PowerUpsType::Teleport); }
  bool Fly() { return StartPowerUp(PowerUpsType::Fly); }
  bool StartPowerUp(PowerUpsType type);
  engine::Task<> PauseAsync();
  engine::Task<> BuyPowerUpAsync(const PowerUpData& powerUpData);
  engine::Task<> FlyRewardInAsync(int reward, engine::CancellationToken ct);
  void WatchForStuck();
  engine::Task<> CheckStuckAsync(engine::CancellationToken ct);
  void OnPowerUpTap(engine::SceneObject* hit);
  bool IsSpaceTaken(const ParkingSpace& space, const CarCore& mover) const;
  engine::Task<> LandAsync(PowerUpsType type, engine::Ref<CarCore> car, engine::Ref<ParkingSpace> space);

  struct PowerUpChoice {
    PowerUpsType type;
    engine::Ref<CarCore> car;
  };

  engine::Ref<Stage> _stage;
  engine::Ref<CarCore> _selectedCar;
  std::optional<engine::CancellationSource> _cancellationTokenSource;
  engine::DisposableBag _disposable;
  std::optional<Wirra::Game::PresentProgress> _presentProgress;
  std::optional<engine::CancellationSource> _gcts;
  engine::Subject<engine::Unit> _onStartGame;
  std::optional<PowerUpChoice> _powerUpChoice;
  int _landings = 0;
  bool _paused = false;
  bool _homeRequested = false;
  bool _isStuck = false;
  bool _stuckCheckPending = false;
};

}  // namespace Velmora::Main
