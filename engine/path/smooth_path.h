// A smooth path through waypoints: the track that a road's cars follow. The curve is a
// centripetal Catmull-Rom spline, so it passes through every waypoint and does not overshoot or
// loop on itself where waypoints are unevenly spaced.
//
// Two ways to say where on the path you are:
//   path units      waypoint index space: k is waypoint k, the fraction lies between k and k+1;
//                   0..N-1 on an open path, 0..N on a looped one (N is waypoint 0 again)
//   distance units  length along the curve from waypoint 0, 0..PathLength()
// Positions, tangents and orientations come out in world space (through the path object's
// transform); distances are measured in world space too, so a scaled road is as long as it looks.
//
// The distance table behind the conversions is built on first use and rebuilt only when the
// waypoints change (every setter here invalidates it) or the path object's scale changes;
// moving or turning the path object keeps it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

#include <vector>

namespace engine {

enum class PathUnits { Path, Distance };

struct PathWaypoint {
  Vec3 position{0};  // local to the path's object
  float roll = 0;    // degrees about the direction of travel
};

class SmoothPath : public Component {
 public:
  // --- authoring (each setter invalidates the distance table) ---
  const std::vector<PathWaypoint>& Waypoints() const { return _waypoints; }
  int WaypointCount() const { return static_cast<int>(_waypoints.size()); }
  void SetWaypoints(std::vector<PathWaypoint> waypoints);
  void AddWaypoint(const PathWaypoint& waypoint);
  void SetWaypoint(int index, const PathWaypoint& waypoint);
  bool Looped() const { return _looped; }
  void SetLooped(bool looped);
  // For code that changed the path some other way; cheap, the rebuild happens on next use.
  void InvalidateDistanceCache();
  // Changes whenever what the path evaluates to may have changed: its waypoints, its loop flag or
  // the world placement of its object. No two paths ever share a value, so a cart that kept one
  // can tell both "changed" and "another path" by comparing it.
  uint64_t Revision();

  // --- measures ---
  // Total length in distance units.
  float PathLength() const;
  float MinUnit(PathUnits units = PathUnits::Path) const;
  float MaxUnit(PathUnits units = PathUnits::Path) const;
  // Clamped into [Min, Max] on an open path, wrapped into [Min, Max) on a looped one.
  float StandardizeUnit(float pos, PathUnits units = PathUnits::Path) const;
  // Position in `units` → path units, and back. Both standardise their input first.
  float ToNativePathUnits(float pos, PathUnits units) const;
  float FromPathNativeUnits(float pathUnit, PathUnits units) const;

  // --- evaluation (world space; the position is standardised first) ---
  Vec3 EvaluatePosition(float pos, PathUnits units = PathUnits::Path) const;
  // Unit-length direction of travel; zero where the path has no direction (fewer than two
  // distinct waypoints).
  Vec3 EvaluateTangent(float pos, PathUnits units = PathUnits::Path) const;
  Quat EvaluateOrientation(float pos, PathUnits units = PathUnits::Path) const;
  // Interpolated waypoint roll in degrees.
  float EvaluateRoll(float pos, PathUnits units = PathUnits::Path) const;

  // The orientation hook that carts use. Kinds of path that need a different frame (a track
  // that turns over itself in a vertical loop) override it, and may call this version for the
  // plain frame; frames they compute lazily belong in mutable members, as evaluation is const.
  // `unit` is already standardised.
  // This version looks along the tangent with the path object's up (world up unless the path
  // object is tilted), turned about the tangent by the interpolated roll; with no tangent it is
  // the path object's rotation turned by the roll.
  virtual Quat EvaluateOrientationAtUnit(float unit) const;

  // Local-space curve, for subclasses and tools: position and raw (unnormalised) derivative by
  // path unit. `unit` must be standardised.
  Vec3 EvaluateLocalPosition(float unit) const;
  Vec3 EvaluateLocalDerivative(float unit) const;

 protected:
  void OnDestroy() override;

 private:
  // One spline segment as a cubic in s ∈ [0, 1]: ((a s + b) s + c) s + d.
  struct Segment {
    Vec3 a{0}, b{0}, c{0}, d{0};
  };

  int SegmentCount() const;
  void EnsureGeometry() const;
  // Rebuilds the distance table when missing or measured under another scale; `world` is the
  // path object's world matrix, passed in so one evaluation computes it once.
  void EnsureDistances(const Mat4& world) const;
  float ToUnit(float pos, PathUnits units, const Mat4& world) const;
  // Segment index and the parameter inside it for a standardised unit.
  int Locate(float unit, float& s) const;
  float UnitToDistance(float unit) const;
  float DistanceToUnit(float distance) const;
  static float Wrap(float value, float period);

  // Hears the path object's (or an ancestor's) moves, from the first time Revision is asked.
  struct PlacementWatch final : TransformWatch {
    SmoothPath* path = nullptr;
    void OnTransformChanged() override { path->_revision = ++s_revisions; }
  };

  static inline uint64_t s_revisions = 0;
  uint64_t _revision = ++s_revisions;
  PlacementWatch _watch;

  std::vector<PathWaypoint> _waypoints;
  bool _looped = false;

  // Caches, rebuilt lazily from const evaluation.
  mutable bool _geometryValid = false;
  mutable bool _distancesValid = false;
  mutable std::vector<Segment> _segments;
  // Metric (Mᵀ M of the linear part of the path's world matrix) the distances were measured
  // with: lengths depend on it alone, so moving or turning the path keeps the table.
  mutable glm::mat3 _metric{0};
  // Samples along the whole path: the path unit of each sample and the distance to it.
  mutable std::vector<float> _sampleUnits;
  mutable std::vector<float> _sampleDistances;
  // First sample index and number of subdivisions of each segment.
  mutable std::vector<int> _segmentFirstSample;
  mutable std::vector<int> _segmentSubdivisions;
};

}  // namespace engine
