#include "game/puzzle/legal_moves.h"

#include "engine/nav/nav_graph.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage.h"

#include <algorithm>

namespace Velmora::Main {
namespace {

// The mover's own limit: a path that ends farther than this from the space did not reach it.
constexpr float kArrivalTolerance = 0.3f;

}  // namespace

bool LegalMoves::Any(Stage& stage) {
  std::vector<ParkingSpace*> free;
  for (ParkingSpace* space : stage.GetSceneObject().GetComponentsInChildren<ParkingSpace>(false)) {
    bool taken = std::any_of(stage.Cars().begin(), stage.Cars().end(), [&](const engine::Ref<CarCore>& car) {
      return car && car->CurrentParkingSpace() == space;
    });
    if (!taken) free.push_back(space);
  }
  if (free.empty()) return false;
  engine::World& world = stage.GetWorld();
  // The car the graph stands without already first: when it has a move (it usually does, having
  // just made one), the answer costs no tile rebuilt. The answer does not depend on the order.
  std::vector<CarCore*> cars;
  CarCore* lifted = stage.LastLifted();
  for (const auto& ref : stage.Cars())
    if (ref.Get() == lifted) cars.push_back(lifted);
  for (const auto& ref : stage.Cars())
    if (ref.Get() != lifted) cars.push_back(ref.Get());
  for (CarCore* car : cars) {
    if (!car || !car->IsInParking() || car->IsMoving()) continue;
    SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kMovingCarLayer);
    stage.NoteLifted(*car);
    engine::NavGraph::ScanAll(world);
    bool found = false;
    if (engine::NavGraph* graph = engine::NavGraph::Active(world))
      for (ParkingSpace* space : free) {
        engine::NavPath path = graph->FindPath(car->Position(), space->CenterPosition());
        if (!path.error && !path.vectorPath.empty() &&
            glm::distance(path.vectorPath.back(), space->CenterPosition()) <= kArrivalTolerance) {
          found = true;
          break;
        }
      }
    SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kCarLayer);
    if (found) return true;
  }
  return false;
}

}  // namespace Velmora::Main
