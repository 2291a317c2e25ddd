// Distance along a polyline, and the direction under it.
#include "engine/tween/polyline.h"

#include <algorithm>

namespace engine {

// Measures a polyline by running distance. Each entry in _distances is the length from the start
// to the point with the same index, so both vectors have equal size and the distances never
// decrease. The queries binary-search them for a segment, and PointAt relies on DirectionAt to
// continue past the ends.
Polyline::Polyline(Vec3 start, std::span<const Vec3> waypoints, bool relative) {
  _points.reserve(waypoints.size() + 1);
  _distances.reserve(waypoints.size() + 1);
  _points.push_back(start);
  for (const Vec3& w : waypoints) _points.push_back(relative ? start + w : w);
  _distances.push_back(0.0);
  for (size_t i = 1; i < _points.size(); ++i)
    _distances.push_back(_distances.back() + glm::length(_points[i] - _points[i - 1]));
  _length = _distances.back();
}

Vec3 Polyline::DirectionAt(double distance) const {
  if (_points.size() < 2) return Vec3(0);
  size_t last = _points.size() - 1;
  // Finds the first point strictly beyond the distance. With distances 0, 3, 3, 7, asking for 3
  // gives point 3 and so segment 2, past the zero-length one.
  auto it = std::upper_bound(_distances.begin(), _distances.end(), distance);
  size_t segment = it == _distances.begin() ? 0 : static_cast<size_t>(it - _distances.begin()) - 1;
  segment = std::min(segment, last - 1);
  for (size_t i = segment; i < last; ++i)
    if (_distances[i + 1] > _distances[i]) return glm::normalize(_points[i + 1] - _points[i]);
  // Only zero-length segments remain ahead, as when the last waypoint is repeated, so the nearest
  // real one behind decides.
  for (size_t i = segment; i-- > 0;)
    if (_distances[i + 1] > _distances[i]) return glm::normalize(_points[i + 1] - _points[i]);
  return Vec3(0);
}

Vec3 Polyline::PointAt(double distance) const {
  if (_points.size() < 2 || _length <= 0) return _points.empty() ? Vec3(0) : _points.front();
  if (distance <= 0) return _points.front() + DirectionAt(0) * static_cast<float>(distance);
  if (distance >= _length) return _points.back() + DirectionAt(_length) * static_cast<float>(distance - _length);
  auto it = std::upper_bound(_distances.begin(), _distances.end(), distance);
  // The early returns leave a distance strictly between 0 and the length, so both i and i + 1 are
  // valid.
  size_t i = static_cast<size_t>(it - _distances.begin()) - 1;
  double segment = _distances[i + 1] - _distances[i];
  float along = segment > 0 ? static_cast<float>((distance - _distances[i]) / segment) : 0.0f;
  return glm::mix(_points[i], _points[i + 1], along);
}

}  // namespace engine
