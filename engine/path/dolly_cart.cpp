// Advancing and placing a dolly cart.
#include "engine/path/dolly_cart.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void DollyCart::SetCartPosition(float newPosition) {
  SmoothPath* track = path.Get();
  position = track ? track->StandardizeUnit(newPosition, positionUnits) : newPosition;
  Place();
}

void DollyCart::Update() {
  SmoothPath* track = path.Get();
  if (!track) return;
  position = track->StandardizeUnit(position + speed * GetWorld().DeltaTime(), positionUnits);
  Place();
}

void DollyCart::Place() {
  SmoothPath* track = path.Get();
  if (!track) return;
  // One conversion to path units serves both the position and the orientation.
  float unit = track->ToNativePathUnits(position, positionUnits);
  Transform& transform = GetTransform();
  transform.SetPosition(track->EvaluatePosition(unit, PathUnits::Path));
  transform.SetRotation(track->EvaluateOrientationAtUnit(unit));
}

}  // namespace engine
