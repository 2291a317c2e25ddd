// A car's core: its number, its flags and its event streams. It decides nothing about paths or
// drawing; the car components (dolly cart, mover, renderer, particles) hook its events.
//
// Flags change only through the named operations below, each of which sets its flags before it
// fires its event.
#pragma once

#include "engine/core/world.h"
#include "engine/rx/subject.h"
#include "game/puzzle/parking_no.h"
#include "game/puzzle/selectable.h"

namespace Velmora::Main {

class ParkingSpace;

class CarCore : public engine::Component, public ISelectable {
 public:
  // --- authoring (set by the stage builder) ---
  void SetLength(float length) { _length = length; }
  void SetParkingNo(ParkingNo number) { _parkingNo = number; }
  // A car authored as parked starts in this space.
  void SetCurrentParkingSpace(ParkingSpace* space);

  // --- events ---
  engine::Observable<engine::Unit> OnInitializeAsync() const { return _onInitializeAsyncSubject.AsObservable(); }
  engine::Observable<engine::Unit> OnStartAsync() const { return _onStartAsyncSubject.AsObservable(); }
  engine::Observable<engine::Unit> OnMissTake() const { return _onMissTake.AsObservable(); }
  engine::Observable<engine::Unit> OnBeginMove() const { return _onBeginMove.AsObservable(); }
  engine::Observable<engine::Unit> OnSelect() const override { return _onSelect.AsObservable(); }
  engine::Observable<engine::Unit> OnUnselect() const { return _onUnselect.AsObservable(); }
  engine::Observable<engine::Unit> OnEndMove() const { return _onEndMove.AsObservable(); }
  engine::Observable<engine::Unit> OnBeginPowerUpMove() const { return _onBeginPowerUpMove.AsObservable(); }

  // --- state ---
  engine::Vec3 Position() const override;
  ParkingNo GetParkingNo() const { return _parkingNo; }
  ParkingSpace* CurrentParkingSpace() const;
  float Length() const { return _length; }
  bool IsMoving() const { return _isMoving; }
  bool IsLocked() const override { return _isLocked; }
  bool IsInParking() const { return _isInParking; }
  bool IsSelected() const { return _isSelected; }
  bool GoalAchieved() const { return _goalAchieved; }
  // In the parking area, not locked, and not already driving somewhere.
  bool IsSelectable() const { return _isInParking && !_isLocked && !_isMoving; }
  engine::Vec3 DestinationPosition() const;

  // --- operations ---
  // Fires the initialisation and start signals (once each), then reports a car authored as
  // parked as having ended its move there.
  virtual void Initialize();
  void OnEntrance() { _isInParking = true; }
  void Select();
  void Unselect();
  void BeginMove(ParkingSpace& parkingSpace);
  // A power-up carries the car to the space instead of the mover driving it: the car is on its
  // way (not selectable) until EndMove at the landing, or MissTake when the landing is refused.
  void BeginPowerUpMove(ParkingSpace& parkingSpace);
  void EndMove();
  // The drive was refused: the car has not moved, so it keeps the space and goal it had.
  void MissTake();
  void Lock() override { _isLocked = true; }
  void Unlock() override { _isLocked = false; }

 protected:
  void Start() override { Initialize(); }
  virtual void OnInitialize() {}

 private:
  engine::CompletionSignal<engine::Unit> _onInitializeAsyncSubject;
  engine::CompletionSignal<engine::Unit> _onStartAsyncSubject;
  engine::Subject<engine::Unit> _onMissTake;
  engine::Subject<engine::Unit> _onBeginMove;
  engine::Subject<engine::Unit> _onSelect;
  engine::Subject<engine::Unit> _onUnselect;
  engine::Subject<engine::Unit> _onEndMove;
  engine::Subject<engine::Unit> _onBeginPowerUpMove;
  float _length = 2;
  ParkingNo _parkingNo = ParkingNo::Free;
  engine::Ref<ParkingSpace> _currentParkingSpace;
  engine::Ref<ParkingSpace> _spaceBeforeMove;
  bool _isMoving = false;
  bool _isLocked = false;
  bool _isInParking = false;
  bool _isSelected = false;
  bool _goalAchieved = false;
};

}  // namespace Velmora::Main
