// Carries its scene object along a smooth path: a road's car rides on one of these until it
// reaches the parking area. Each frame, in its Update, the cart advances its position by its
// speed (per second of scaled time), standardises it — clamped on an open path, so a cart that
// runs past the end stands at exactly PathLength(), which the roads test for; wrapped on a looped
// one — and places and orients its object on the path. A disabled cart neither moves nor places.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/path/smooth_path.h"

namespace engine {

class DollyCart : public Component {
 public:
  Ref<SmoothPath> path;
  // Where the cart stands, in positionUnits (distance along the path by default).
  float position = 0;
  // positionUnits per second.
  float speed = 0;
  PathUnits positionUnits = PathUnits::Distance;

  // Sets the position (standardised on the path) and places the object there at once, without
  // waiting for the next Update; being an explicit request, it places even while disabled.
  void SetCartPosition(float newPosition);

 protected:
  void Update() override;

 private:
  void Place();
};

}  // namespace engine
