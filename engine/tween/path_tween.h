// A tween that moves a transform along a polyline of waypoints at constant speed (by distance
// along the whole path, not per segment), optionally turning it to face where it is going: cars
// leaving the lot follow these.
#pragma once

#include "engine/core/math.h"
#include "engine/tween/polyline.h"
#include "engine/tween/tween.h"

#include <vector>

namespace engine {

class Transform;

struct PathOptions {
  // Turn the object to face along the path.
  bool orientToPath = true;
  // How far ahead on the path it looks, as a fraction of the path's length; a little look-ahead
  // makes it turn into a corner just before reaching it instead of snapping round at it.
  // 0 faces straight along the current segment.
  float lookAhead = 0.01f;
  // Face away from the direction of travel: a car reversing out of a space.
  bool backwards = false;
};

class PathTween final : public Tween {
 public:
  // The path starts at the transform's position when the tween starts; with SetRelative the
  // waypoints are offsets from there. Made through Tweens::DoPath.
  PathTween(Transform& transform, std::vector<Vec3> waypoints, double duration, PathOptions options);

  // The path's length (start included), known once the tween has started.
  double Length() const { return _line.Length(); }
  // The point at a distance along the path (see Polyline::PointAt).
  Vec3 PointAt(double distance) const { return _line.PointAt(distance); }

 protected:
  void OnStartup() override;
  void Apply(double localTime, int64_t loop) override;
  double Distance() const override { return _line.Length(); }

 private:
  Transform* _transform;
  std::vector<Vec3> _waypoints;
  PathOptions _options;
  Polyline _line;  // from the start, built once the tween starts
};

}  // namespace engine
