// Path tweens: distance along a polyline, and facing along it.
#include "engine/tween/path_tween.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

#include <stdexcept>

namespace engine {

// Moves a transform along a polyline and can turn it to face its travel. Construction only stores
// the waypoints and refuses an empty list. The line is built at startup from the transform's
// position at that moment, and each update then turns eased time into a distance, a position and a
// facing.
PathTween::PathTween(Transform& transform, std::vector<Vec3> waypoints, double duration, PathOptions options)
    : Tween(transform.Owner().GetWorld(), duration),
      _transform(&transform),
      _waypoints(std::move(waypoints)),
      _options(options) {
  if (_waypoints.empty()) throw std::invalid_argument("DoPath: a path needs at least one waypoint");
}

void PathTween::OnStartup() { _line = Polyline(_transform->Position(), _waypoints, _relative); }

void PathTween::Apply(double localTime, int64_t loop) {
  double length = _line.Length();
  double distance = static_cast<double>(EaseValue(_ease, static_cast<float>(Progress(localTime)))) * length;
  Vec3 shift(0);
  // Each incremental loop starts where the last one ended: with ends at x 0 and 10, loop 2 is
  // shifted by 20.
  if (_loopType == LoopType::Incremental) shift = (_line.Back() - _line.Front()) * static_cast<float>(loop);
  Vec3 position = _line.PointAt(distance) + shift;
  _transform->SetPosition(position);
  if (!_options.orientToPath || length <= 0) return;
  // On a yoyo's way back the object travels the path backwards, so it faces backwards too.
  float travel = _loopType == LoopType::Yoyo && loop % 2 != 0 ? -1.0f : 1.0f;
  Vec3 facing;
  if (_options.lookAhead > 0) {
    double ahead = static_cast<double>(_options.lookAhead) * length * travel;
    // The shift is added here too, because position already contains it and the difference must
    // not.
    facing = _line.PointAt(distance + ahead) + shift - position;
  } else {
    facing = _line.DirectionAt(distance) * travel;
  }
  if (_options.backwards) facing = -facing;
  if (glm::length(facing) > 1e-6f) _transform->SetRotation(LookRotation(facing));
}

}  // namespace engine
