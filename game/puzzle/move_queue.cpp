// Turn taking of sent cars.
#include "game/puzzle/move_queue.h"

#include "game/puzzle/car_core.h"
#include "game/puzzle/road.h"

#include <algorithm>

namespace Velmora::Main {

// Cars wait in the order they were sent, and the front one gets its turn only while the roads
// rest. Join adds at the back, Leave lets the next car forward, and empty references are dropped
// before the front is looked at, so a vanished car cannot hold up the rest.
void MoveQueue::SetRoads(std::vector<Road*> roads) {
  _roads.clear();
  for (Road* road : roads) _roads.emplace_back(road);
}

void MoveQueue::Join(CarCore& car) {
  DropGone();
  // A car sent again while it still waits keeps its place.
  if (std::none_of(_cars.begin(), _cars.end(), [&](const engine::Ref<CarCore>& c) { return c.Get() == &car; }))
    _cars.emplace_back(&car);
}

void MoveQueue::Leave(const CarCore& car) {
  std::erase_if(_cars, [&](const engine::Ref<CarCore>& c) { return !c || c.Get() == &car; });
}

bool MoveQueue::IsTurnOf(const CarCore& car) {
  DropGone();
  return !_cars.empty() && _cars.front().Get() == &car && RoadsAtRest();
}

bool MoveQueue::RoadsAtRest() const {
  // With no roads at all, this is true.
  return std::all_of(_roads.begin(), _roads.end(),
                     [](const engine::Ref<Road>& road) { return !road || road->IsAtRest(); });
}

void MoveQueue::DropGone() {
  std::erase_if(_cars, [](const engine::Ref<CarCore>& c) { return !c; });
}

}  // namespace Velmora::Main
