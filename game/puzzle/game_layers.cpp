// Layer registration.
#include "game/puzzle/game_layers.h"

#include "engine/core/layers.h"

namespace Velmora::Main {

// Names the layers and builds masks from those names; both mask functions register first, so their
// lookups need no earlier setup.
void RegisterGameLayers() {
  engine::LayerTable::Register(kCarLayer, "Car");
  engine::LayerTable::Register(kMovingCarLayer, "MovingCar");
  engine::LayerTable::Register(kObstacleLayer, "Obstacle");
}

uint32_t RoadProbeMask() {
  RegisterGameLayers();
  return engine::LayerTable::GetMask({"Car", "Obstacle", "MovingCar"});
}

uint32_t NavigationObstacleMask() {
  RegisterGameLayers();
  // With MovingCar left out, a searching car does not block its own path.
  return engine::LayerTable::GetMask({"Car", "Obstacle"});
}

}  // namespace Velmora::Main
