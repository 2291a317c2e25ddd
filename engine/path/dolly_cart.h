// Carries its scene object along a smooth path: a road's car rides on one of these until it
// reaches the parking area. Each frame, in its Update, the cart advances its position by its
// speed (per second of scaled time), standardises it — clamped on an open path, so a cart that
// runs past the end stands at exactly PathLength(), which the roads test for; wrapped on a looped
// one — and places and orients its object on the path. A disabled cart neither moves nor places.
// A cart that does not move, on a path that has not changed, whose object nothing else has
// moved, leaves the object where it already stands: a queue of waiting cars costs no placing.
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

  // The earlier way, kept so benchmarks can set the two side by side: every cart places its
  // object every frame, standing still or not.
  static void SetPlaceEveryFrame(bool every) { s_placeEveryFrame = every; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // Hears any move of the cart's object (or an ancestor) once the cart has placed it.
  struct PlacementWatch final : TransformWatch {
    DollyCart* cart = nullptr;
    void OnTransformChanged() override { cart->_placedValid = false; }
  };
  void Place();
  bool StandsWherePlaced(SmoothPath& track) const;

  static inline bool s_placeEveryFrame = false;
  PlacementWatch _watch;
  // What the last Place used; still valid while nothing has moved the object since.
  bool _placedValid = false;
  const SmoothPath* _placedOn = nullptr;
  uint64_t _placedRevision = 0;
  float _placedPosition = 0;
  PathUnits _placedUnits = PathUnits::Distance;
};

}  // namespace engine
