// The power-ups in play: a tap on a power-up button starts a choice of a car, then of a free
// space; the chosen car is carried there (Teleport, Fly) in its turn among the cars already sent,
// and the item is spent only when it lands.
#include "engine/async/awaitables.h"
#include "game/kit/scene_object_extensions.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/puzzle/game.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/power_up_flight.h"
#include "game/services/analytics_manager.h"
#include "game/services/haptic_manager.h"
#include "game/ui/power_up_data.h"

namespace Velmora::Main {
namespace {

ItemId ItemOf(PowerUpsType type) { return type == PowerUpsType::Teleport ? ItemId::Teleport : ItemId::Fly; }
const char* NameOf(PowerUpsType type) { return type == PowerUpsType::Teleport ? "Teleport" : "Fly"; }

}  // namespace

Game::PowerUpStep Game::GetPowerUpStep() const {
  if (!_powerUpChoice) return PowerUpStep::None;
  return _powerUpChoice->car ? PowerUpStep::ChooseSpace : PowerUpStep::ChooseCar;
}

std::optional<PowerUpsType> Game::ChosenPowerUp() const {
  if (!_powerUpChoice) return std::nullopt;
  return _powerUpChoice->type;
}

bool Game::StartPowerUp(PowerUpsType type) {
  Stage* stage = _stage.Get();
  if (!stage || stage->IsCompleted() || _landings > 0) return false;
  CancelPowerUp();
  if (CarCore* selected = _selectedCar.Get()) selected->Unselect();
  _selectedCar.Reset();
  _powerUpChoice = PowerUpChoice{type, {}};
  return true;
}

void Game::CancelPowerUp() {
  if (!_powerUpChoice) return;
  if (CarCore* car = _powerUpChoice->car.Get()) car->Unselect();
  _powerUpChoice.reset();
}

bool Game::IsSpaceTaken(const ParkingSpace& space, const CarCore& mover) const {
  // Standing there, or on the way there: either way the space is not free.
  if (Stage* stage = _stage.Get())
    for (const auto& car : stage->Cars())
      if (car && car.Get() != &mover && car->CurrentParkingSpace() == &space) return true;
  return false;
}

void Game::OnPowerUpTap(engine::SceneObject* hit) {
  if (hit && hit->CompareTag(kParkingSpaceTag)) {
    CarCore* car = _powerUpChoice->car.Get();
    auto* space = hit->GetComponent<ParkingSpace>();
    if (!car || !space || space->IsLocked()) return;
    if (IsSpaceTaken(*space, *car)) {
      // Refused at once and free of charge; the car shows it, as after a refused drive.
      car->BeginPowerUpMove(*space);
      car->MissTake();
      return;
    }
    PowerUpsType type = _powerUpChoice->type;
    space->Select();
    car->Unselect();
    _powerUpChoice.reset();
    LandAsync(type, engine::Ref<CarCore>(car), engine::Ref<ParkingSpace>(space)).Forget();
    return;
  }
  if (hit && hit->CompareTag(kCarTag)) {
    auto* car = hit->GetComponentInParent<CarCore>();
    if (!car || !car->IsSelectable() || car == _powerUpChoice->car.Get()) return;
    if (CarCore* previous = _powerUpChoice->car.Get()) previous->Unselect();
    _powerUpChoice->car = engine::Ref<CarCore>(car);
    car->Select();
    return;
  }
  // Empty ground, an obstacle, nothing at all: the choice is dropped.
  CancelPowerUp();
}

engine::Task<> Game::LandAsync(PowerUpsType type, engine::Ref<CarCore> car, engine::Ref<ParkingSpace> space) {
  ++_landings;
  engine::Ref<Game> self(this);
  engine::Ref<Stage> stage(_stage.Get());
  car->BeginPowerUpMove(*space);
  // In its turn, like a drive: on a lot at rest, after every car sent before it.
  stage->Moves().Join(*car);
  if (!stage->Moves().IsTurnOf(*car)) {
    engine::WaitUntil turn([car, stage] { return !car || !stage || stage->Moves().IsTurnOf(*car); });
    co_await turn;
  }
  if (!car || !stage || !space || !self) {
    if (self) --_landings;
    co_return;
  }
  if (IsSpaceTaken(*space, *car)) {
    --_landings;
    stage->Moves().Leave(*car);
    car->MissTake();
    co_return;
  }
  SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kMovingCarLayer);
  engine::CancellationToken ct = car->GetCancellationTokenOnDestroy();
  if (type == PowerUpsType::Teleport)
    co_await PowerUpFlight::TeleportAsync(*car, *space, ct);
  else
    co_await PowerUpFlight::FlyAsync(*car, *space, ct);
  if (self) --_landings;
  if (!car || !stage) co_return;
  SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kCarLayer);
  // Spent on landing, and saved at once: a power-up paid for is never paid twice.
  InventoryManager::Reduce(ItemOf(type), 1);
  SaveData::SaveInBackground();
  AnalyticsManager::SendPowerUpUseEvent(NameOf(type), SaveData::Level());
  Tandri::Haptics::HapticManager::Play(Tandri::Haptics::HapticType::MediumImpact);
  stage->Moves().Leave(*car);
  car->EndMove();
}

}  // namespace Velmora::Main
