// Path tweens: distance along a polyline, and facing along it.
#include "engine/tween/path_tween.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

PathTween::PathTween(Transform& transform, std::vector<Vec3> waypoints, double duration, PathOptions options)
    : Tween(transform.Owner().GetWorld(), duration),
      _transform(&transform),
      _waypoints(std::move(waypoints)),
      _options(options) {
  if (_waypoints.empty()) throw std::invalid_argument("DoPath: a path needs at least one waypoint");
}

void PathTween::OnStartup() {
  Vec3 start = _transform->Position();
  _points.clear();
  _points.push_back(start);
  for (const Vec3& w : _waypoints) _points.push_back(_relative ? start + w : w);
  _distances.assign(1, 0.0);
  for (size_t i = 1; i < _points.size(); ++i)
    _distances.push_back(_distances.back() + glm::length(_points[i] - _points[i - 1]));
  _length = _distances.back();
}

Vec3 PathTween::DirectionAt(double distance) const {
  // The segment under `distance`, skipping zero-length ones (repeated waypoints).
  size_t last = _points.size() - 1;
  auto it = std::upper_bound(_distances.begin(), _distances.end(), distance);
  size_t segment = it == _distances.begin() ? 0 : static_cast<size_t>(it - _distances.begin()) - 1;
  segment = std::min(segment, last - 1);
  for (size_t i = segment; i < last; ++i)
    if (_distances[i + 1] > _distances[i]) return glm::normalize(_points[i + 1] - _points[i]);
  for (size_t i = segment; i-- > 0;)
    if (_distances[i + 1] > _distances[i]) return glm::normalize(_points[i + 1] - _points[i]);
  return Vec3(0);
}

Vec3 PathTween::PointAt(double distance) const {
  if (_points.size() < 2 || _length <= 0) return _points.empty() ? Vec3(0) : _points.front();
  if (distance <= 0) return _points.front() + DirectionAt(0) * static_cast<float>(distance);
  if (distance >= _length) return _points.back() + DirectionAt(_length) * static_cast<float>(distance - _length);
  auto it = std::upper_bound(_distances.begin(), _distances.end(), distance);
  size_t i = static_cast<size_t>(it - _distances.begin()) - 1;
  double segment = _distances[i + 1] - _distances[i];
  float along = segment > 0 ? static_cast<float>((distance - _distances[i]) / segment) : 0.0f;
  return glm::mix(_points[i], _points[i + 1], along);
}

void PathTween::Apply(double localTime, int64_t loop) {
  double distance = static_cast<double>(EaseValue(_ease, static_cast<float>(Progress(localTime)))) * _length;
  Vec3 shift(0);
  if (_loopType == LoopType::Incremental) shift = (_points.back() - _points.front()) * static_cast<float>(loop);
  Vec3 position = PointAt(distance) + shift;
  _transform->SetPosition(position);
  if (!_options.orientToPath || _length <= 0) return;
  // On a yoyo's way back the object travels the path backwards, so it faces backwards too.
  float travel = _loopType == LoopType::Yoyo && loop % 2 != 0 ? -1.0f : 1.0f;
  Vec3 facing;
  if (_options.lookAhead > 0) {
    double ahead = static_cast<double>(_options.lookAhead) * _length * travel;
    facing = PointAt(distance + ahead) + shift - position;
  } else {
    facing = DirectionAt(distance) * travel;
  }
  if (_options.backwards) facing = -facing;
  if (glm::length(facing) > 1e-6f) _transform->SetRotation(LookRotation(facing));
}

}  // namespace engine
