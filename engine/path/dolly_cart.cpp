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
  float step = speed * GetWorld().DeltaTime();
  // Standing still where it last placed its object, the cart would compute the same placement.
  if (step == 0 && !s_placeEveryFrame && StandsWherePlaced(*track)) return;
  float next = track->StandardizeUnit(position + step, positionUnits);
  // So does one held at the end of an open path.
  if (next == position && !s_placeEveryFrame && StandsWherePlaced(*track)) return;
  position = next;
  Place();
}

bool DollyCart::StandsWherePlaced(SmoothPath& track) const {
  return _placedValid && _placedOn == &track && _placedRevision == track.Revision() && _placedPosition == position &&
         _placedUnits == positionUnits;
}

void DollyCart::Place() {
  SmoothPath* track = path.Get();
  if (!track) return;
  // One conversion to path units serves both the position and the orientation.
  float unit = track->ToNativePathUnits(position, positionUnits);
  Transform& transform = GetTransform();
  transform.SetPosition(track->EvaluatePosition(unit, PathUnits::Path));
  transform.SetRotation(track->EvaluateOrientationAtUnit(unit));
  _watch.cart = this;
  _watch.Watch(transform);
  _placedValid = true;
  _placedOn = track;
  _placedRevision = track->Revision();
  _placedPosition = position;
  _placedUnits = positionUnits;
}

void DollyCart::OnDestroy() { _watch.Unwatch(); }

}  // namespace engine
