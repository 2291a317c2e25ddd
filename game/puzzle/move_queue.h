// Cars sent to spaces take their turn: a car's path search waits until every car sent before it
// has arrived (or been refused) and the roads have finished moving their queues up.
//
// Why: a path search sees the lot as it stands. A car that is still driving sits on "MovingCar",
// which the navigation graph ignores, and a road car still rolling forward stands short of where
// it will stop; a search made then would let a second car into a space already being driven to,
// or through a car that is about to block the way, and fast taps could reach lots that patient
// play never can. Searching in turn, on a lot at rest, makes any sequence of taps equal to the
// same sends played one at a time. A drive rarely lasts two seconds, so the wait is short, and
// the player may keep tapping: a queued car is already on its way and cannot be selected.
#pragma once

#include "engine/core/ref.h"

#include <deque>
#include <vector>

namespace Velmora::Main {

class CarCore;
class Road;

class MoveQueue {
 public:
  void SetRoads(std::vector<Road*> roads);

  // The car was sent: it waits behind every car sent before it that is still on its way.
  void Join(CarCore& car);
  // Its drive ended or was refused.
  void Leave(const CarCore& car);
  // The car is the first one still on its way and no road is moving a car up.
  bool IsTurnOf(const CarCore& car);
  bool RoadsAtRest() const;
  int Count() const { return static_cast<int>(_cars.size()); }

 private:
  void DropGone();

  std::deque<engine::Ref<CarCore>> _cars;
  std::vector<engine::Ref<Road>> _roads;
};

}  // namespace Velmora::Main
