// The car's named operations.
#include "game/puzzle/car_core.h"

#include "game/puzzle/parking_space.h"

namespace Velmora::Main {

void CarCore::SetCurrentParkingSpace(ParkingSpace* space) { _currentParkingSpace = engine::Ref<ParkingSpace>(space); }

ParkingSpace* CarCore::CurrentParkingSpace() const { return _currentParkingSpace.Get(); }

engine::Vec3 CarCore::Position() const { return GetTransform().Position(); }

engine::Vec3 CarCore::DestinationPosition() const {
  ParkingSpace* space = CurrentParkingSpace();
  return space ? space->CenterPosition() : Position();
}

void CarCore::Initialize() {
  // The signals complete on the first call, so a second call (the car's own first frame) reaches
  // no component twice; only the parked car's end of move is reported again, for the stage.
  _onInitializeAsyncSubject.Fire();
  OnInitialize();
  _onStartAsyncSubject.Fire();
  if (CurrentParkingSpace()) {
    _isInParking = true;
    EndMove();
  }
}

void CarCore::Select() {
  _isSelected = true;
  _onSelect.OnNext();
}

void CarCore::Unselect() {
  _isSelected = false;
  _onUnselect.OnNext();
}

void CarCore::BeginMove(ParkingSpace& parkingSpace) {
  _spaceBeforeMove = _currentParkingSpace;
  _currentParkingSpace = engine::Ref<ParkingSpace>(&parkingSpace);
  _isMoving = true;
  _onBeginMove.OnNext();
}

void CarCore::BeginPowerUpMove(ParkingSpace& parkingSpace) {
  _spaceBeforeMove = _currentParkingSpace;
  _currentParkingSpace = engine::Ref<ParkingSpace>(&parkingSpace);
  _isMoving = true;
  _onBeginPowerUpMove.OnNext();
}

void CarCore::EndMove() {
  _isMoving = false;
  ParkingSpace* space = CurrentParkingSpace();
  _goalAchieved = space && space->GetParkingNo() == _parkingNo;
  _onEndMove.OnNext();
}

void CarCore::MissTake() {
  _isMoving = false;
  // The refused space is not where the car stands: go back to the space it was in, if any, and
  // leave the goal flag as it was.
  _currentParkingSpace = _spaceBeforeMove;
  _onMissTake.OnNext();
}

}  // namespace Velmora::Main
