// The spline, its distance table and the conversions between path units and distance.
#include "engine/path/smooth_path.h"

#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Below this the knot spacing of two waypoints counts as zero (coincident waypoints).
constexpr float kCoincident = 1e-6f;
// Target spacing of distance samples, in world units, and the bounds on samples per segment:
// fine enough that a car's position by distance is exact to far below what anyone can see.
constexpr float kSampleSpacing = 0.05f;
constexpr int kMinSubdivisions = 16;
constexpr int kMaxSubdivisions = 512;
// Relative change of the world metric that forces the distance table to be measured again.
// Float noise from a turned parent is far below it, so turning a stage never rebuilds.
constexpr float kMetricTolerance = 1e-5f;

Vec3 CubicAt(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float s) { return ((a * s + b) * s + c) * s + d; }
Vec3 CubicDerivativeAt(const Vec3& a, const Vec3& b, const Vec3& c, float s) { return (3.0f * a * s + 2.0f * b) * s + c; }

float MetricLength(const glm::mat3& metric, const Vec3& v) {
  return std::sqrt(std::max(0.0f, glm::dot(v, metric * v)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Authoring

void SmoothPath::SetWaypoints(std::vector<PathWaypoint> waypoints) {
  _waypoints = std::move(waypoints);
  InvalidateDistanceCache();
}

void SmoothPath::AddWaypoint(const PathWaypoint& waypoint) {
  _waypoints.push_back(waypoint);
  InvalidateDistanceCache();
}

void SmoothPath::SetWaypoint(int index, const PathWaypoint& waypoint) {
  if (index < 0 || index >= WaypointCount())
    throw std::out_of_range("SmoothPath::SetWaypoint: index " + std::to_string(index) + " on a path of " +
                            std::to_string(WaypointCount()) + " waypoints");
  _waypoints[static_cast<size_t>(index)] = waypoint;
  InvalidateDistanceCache();
}

void SmoothPath::SetLooped(bool looped) {
  if (looped == _looped) return;
  _looped = looped;
  InvalidateDistanceCache();
}

void SmoothPath::InvalidateDistanceCache() {
  _geometryValid = false;
  _distancesValid = false;
  _revision = ++s_revisions;
}

uint64_t SmoothPath::Revision() {
  if (!_watch.Watching()) {
    _watch.path = this;
    _watch.Watch(GetTransform());
    // Moves before now went unheard: whoever compares with an older value must look again.
    _revision = ++s_revisions;
  }
  return _revision;
}

void SmoothPath::OnDestroy() { _watch.Unwatch(); }

// ---------------------------------------------------------------------------------------------
// Geometry

int SmoothPath::SegmentCount() const {
  int n = WaypointCount();
  if (n == 0) return 0;
  return _looped ? n : n - 1;
}

void SmoothPath::EnsureGeometry() const {
  if (_geometryValid) return;
  _geometryValid = true;
  _distancesValid = false;
  const int n = WaypointCount();
  const int segments = SegmentCount();
  _segments.assign(static_cast<size_t>(segments), Segment{});
  // Waypoint i with the ends of an open path continued by reflection, so the first and last
  // segments leave and arrive along their own chord.
  auto point = [&](int i) -> Vec3 {
    if (_looped) return _waypoints[static_cast<size_t>(((i % n) + n) % n)].position;
    if (i < 0) return 2.0f * _waypoints[0].position - _waypoints[std::min(1, n - 1)].position;
    if (i >= n) return 2.0f * _waypoints[static_cast<size_t>(n - 1)].position - _waypoints[static_cast<size_t>(std::max(0, n - 2))].position;
    return _waypoints[static_cast<size_t>(i)].position;
  };
  for (int i = 0; i < segments; ++i) {
    Vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    Segment& seg = _segments[static_cast<size_t>(i)];
    // Centripetal knot spacing: square root of the chord lengths.
    float d12 = std::sqrt(glm::length(p2 - p1));
    if (d12 < kCoincident) {
      seg.d = p1;  // both ends at one point: the segment stands still
      continue;
    }
    float d01 = std::sqrt(glm::length(p1 - p0));
    float d23 = std::sqrt(glm::length(p3 - p2));
    if (d01 < kCoincident) d01 = d12;
    if (d23 < kCoincident) d23 = d12;
    // The non-uniform Catmull-Rom segment written as a cubic Hermite over s ∈ [0, 1]: the end
    // tangents of the knot-parameterised curve, scaled to the segment's own knot interval.
    Vec3 m1 = ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12) * d12;
    Vec3 m2 = ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23) * d12;
    seg.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
    seg.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
    seg.c = m1;
    seg.d = p1;
  }
}

int SmoothPath::Locate(float unit, float& s) const {
  int segments = SegmentCount();
  if (segments == 0) {
    s = 0;
    return -1;
  }
  int index = std::clamp(static_cast<int>(std::floor(unit)), 0, segments - 1);
  s = std::clamp(unit - static_cast<float>(index), 0.0f, 1.0f);
  return index;
}

Vec3 SmoothPath::EvaluateLocalPosition(float unit) const {
  if (_waypoints.empty()) return Vec3(0);
  EnsureGeometry();
  float s;
  int index = Locate(unit, s);
  if (index < 0) return _waypoints[0].position;
  const Segment& seg = _segments[static_cast<size_t>(index)];
  return CubicAt(seg.a, seg.b, seg.c, seg.d, s);
}

Vec3 SmoothPath::EvaluateLocalDerivative(float unit) const {
  EnsureGeometry();
  float s;
  int index = Locate(unit, s);
  if (index < 0) return Vec3(0);
  const Segment& seg = _segments[static_cast<size_t>(index)];
  return CubicDerivativeAt(seg.a, seg.b, seg.c, s);
}

// ---------------------------------------------------------------------------------------------
// Distances

void SmoothPath::EnsureDistances(const Mat4& world) const {
  EnsureGeometry();
  glm::mat3 linear(world);
  glm::mat3 metric = glm::transpose(linear) * linear;
  if (_distancesValid) {
    float scale = 1.0f, change = 0.0f;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) {
        scale = std::max(scale, std::abs(_metric[c][r]));
        change = std::max(change, std::abs(metric[c][r] - _metric[c][r]));
      }
    if (change <= kMetricTolerance * scale) return;
  }
  _distancesValid = true;
  _metric = metric;

  const int segments = SegmentCount();
  _sampleUnits.clear();
  _sampleDistances.clear();
  _segmentFirstSample.assign(static_cast<size_t>(segments), 0);
  _segmentSubdivisions.assign(static_cast<size_t>(segments), 0);
  _sampleUnits.push_back(0);
  _sampleDistances.push_back(0);

  // Arc length of one stretch of a segment by 3-point Gauss-Legendre on the speed, which is
  // exact for straight segments and far below the sample spacing's error for curved ones.
  auto stretch = [&](const Segment& seg, float s0, float s1) {
    constexpr float kNode = 0.7745966692f;  // sqrt(3/5)
    float mid = 0.5f * (s0 + s1), half = 0.5f * (s1 - s0);
    auto speed = [&](float s) { return MetricLength(metric, CubicDerivativeAt(seg.a, seg.b, seg.c, s)); };
    return half * ((5.0f / 9.0f) * speed(mid - half * kNode) + (8.0f / 9.0f) * speed(mid) +
                   (5.0f / 9.0f) * speed(mid + half * kNode));
  };

  double total = 0;  // summed in double so long paths do not drift
  for (int i = 0; i < segments; ++i) {
    const Segment& seg = _segments[static_cast<size_t>(i)];
    float estimate = 0;
    for (int k = 0; k < 4; ++k) estimate += stretch(seg, k * 0.25f, (k + 1) * 0.25f);
    int subdivisions = std::clamp(static_cast<int>(std::ceil(estimate / kSampleSpacing)), kMinSubdivisions, kMaxSubdivisions);
    _segmentFirstSample[static_cast<size_t>(i)] = static_cast<int>(_sampleDistances.size()) - 1;
    _segmentSubdivisions[static_cast<size_t>(i)] = subdivisions;
    for (int k = 1; k <= subdivisions; ++k) {
      float s0 = static_cast<float>(k - 1) / static_cast<float>(subdivisions);
      float s1 = static_cast<float>(k) / static_cast<float>(subdivisions);
      total += stretch(seg, s0, s1);
      _sampleUnits.push_back(static_cast<float>(i) + s1);
      _sampleDistances.push_back(static_cast<float>(total));
    }
  }
}

float SmoothPath::UnitToDistance(float unit) const {
  float s;
  int index = Locate(unit, s);
  if (index < 0) return 0;
  int subdivisions = _segmentSubdivisions[static_cast<size_t>(index)];
  float k = s * static_cast<float>(subdivisions);
  int step = std::min(static_cast<int>(k), subdivisions - 1);
  float fraction = k - static_cast<float>(step);
  size_t i = static_cast<size_t>(_segmentFirstSample[static_cast<size_t>(index)] + step);
  return _sampleDistances[i] + fraction * (_sampleDistances[i + 1] - _sampleDistances[i]);
}

float SmoothPath::DistanceToUnit(float distance) const {
  if (_sampleDistances.size() < 2) return 0;
  auto upper = std::upper_bound(_sampleDistances.begin(), _sampleDistances.end(), distance);
  size_t i = static_cast<size_t>(std::clamp<std::ptrdiff_t>((upper - _sampleDistances.begin()) - 1, 0,
                                                            static_cast<std::ptrdiff_t>(_sampleDistances.size()) - 2));
  float span = _sampleDistances[i + 1] - _sampleDistances[i];
  if (span <= 0) return _sampleUnits[i + 1];
  float fraction = std::clamp((distance - _sampleDistances[i]) / span, 0.0f, 1.0f);
  return _sampleUnits[i] + fraction * (_sampleUnits[i + 1] - _sampleUnits[i]);
}

float SmoothPath::PathLength() const {
  EnsureDistances(GetTransform().LocalToWorld());
  return _sampleDistances.back();
}

// ---------------------------------------------------------------------------------------------
// Units

float SmoothPath::MinUnit(PathUnits) const { return 0; }

float SmoothPath::MaxUnit(PathUnits units) const {
  if (units == PathUnits::Distance) return PathLength();
  int n = WaypointCount();
  if (n == 0) return 0;
  return static_cast<float>(_looped ? n : n - 1);
}

float SmoothPath::Wrap(float value, float period) {
  if (period <= 0) return 0;
  float wrapped = std::fmod(value, period);
  if (wrapped < 0) wrapped += period;
  // fmod of a tiny negative number plus the period can round up to the period itself.
  if (wrapped >= period) wrapped = 0;
  return wrapped;
}

float SmoothPath::StandardizeUnit(float pos, PathUnits units) const {
  float max = MaxUnit(units);
  if (_looped) return Wrap(pos, max);
  return std::clamp(pos, 0.0f, max);
}

float SmoothPath::ToUnit(float pos, PathUnits units, const Mat4& world) const {
  if (units == PathUnits::Path) return StandardizeUnit(pos, PathUnits::Path);
  EnsureDistances(world);
  float length = _sampleDistances.back();
  float distance = _looped ? Wrap(pos, length) : std::clamp(pos, 0.0f, length);
  return DistanceToUnit(distance);
}

float SmoothPath::ToNativePathUnits(float pos, PathUnits units) const {
  return ToUnit(pos, units, GetTransform().LocalToWorld());
}

float SmoothPath::FromPathNativeUnits(float pathUnit, PathUnits units) const {
  float unit = StandardizeUnit(pathUnit, PathUnits::Path);
  if (units == PathUnits::Path) return unit;
  EnsureDistances(GetTransform().LocalToWorld());
  return UnitToDistance(unit);
}

// ---------------------------------------------------------------------------------------------
// Evaluation

Vec3 SmoothPath::EvaluatePosition(float pos, PathUnits units) const {
  Mat4 world = GetTransform().LocalToWorld();
  float unit = ToUnit(pos, units, world);
  if (_waypoints.empty()) return Vec3(world[3]);
  return Vec3(world * Vec4(EvaluateLocalPosition(unit), 1));
}

Vec3 SmoothPath::EvaluateTangent(float pos, PathUnits units) const {
  Mat4 world = GetTransform().LocalToWorld();
  float unit = ToUnit(pos, units, world);
  Vec3 direction = glm::mat3(world) * EvaluateLocalDerivative(unit);
  float length = glm::length(direction);
  return length > 1e-9f ? direction / length : Vec3(0);
}

float SmoothPath::EvaluateRoll(float pos, PathUnits units) const {
  float unit = units == PathUnits::Path ? StandardizeUnit(pos, units) : ToNativePathUnits(pos, units);
  int n = WaypointCount();
  if (n == 0) return 0;
  float s;
  int index = Locate(unit, s);
  if (index < 0) return _waypoints[0].roll;
  float from = _waypoints[static_cast<size_t>(index)].roll;
  float to = _waypoints[static_cast<size_t>((index + 1) % n)].roll;
  return from + (to - from) * s;
}

Quat SmoothPath::EvaluateOrientation(float pos, PathUnits units) const {
  float unit = units == PathUnits::Path ? StandardizeUnit(pos, units) : ToNativePathUnits(pos, units);
  return EvaluateOrientationAtUnit(unit);
}

Quat SmoothPath::EvaluateOrientationAtUnit(float unit) const {
  Quat pathRotation = GetTransform().Rotation();
  Quat roll = glm::angleAxis(glm::radians(EvaluateRoll(unit)), kForward);
  Vec3 tangent = EvaluateTangent(unit);
  if (glm::dot(tangent, tangent) < 1e-12f) return glm::normalize(pathRotation * roll);
  return glm::normalize(LookRotation(tangent, pathRotation * kUp) * roll);
}

}  // namespace engine
