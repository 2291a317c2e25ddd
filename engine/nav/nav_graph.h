// The navigation graph of a stage: a walkable ground rectangle minus the footprints of the
// colliders on the obstacle layers, each grown by the agent's radius, so a path for the agent's
// centre keeps the agent clear of every obstacle. Built by Recast (heightfield, regions,
// contours, polygon mesh) and searched by Detour (polygon corridor, then its straight path).
//
// The graph is a snapshot: Scan() brings it up to where the colliders stand now; moving an
// obstacle changes nothing until the next scan. A scan is incremental: the lot is a grid of
// cells in square tiles, each collider's blocked cells are remembered, and a scan redoes only
// the colliders that moved, came or went, and rebuilds only the tiles whose cells they touched,
// so fixed obstacles are laid down once and a car's move costs about its own footprint. An enabled graph with
// scanOnStart scans itself on its first frame, and one that was never scanned scans on its first search.
//
// What counts as an obstacle: an enabled collider on an active object, on a layer of
// obstacleMask, whose bounds reach into the agent's height band above the ground (from just
// above groundHeight to groundHeight + agentHeight), and that is not in the scan's ignore list.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/nav/nav_path.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Collider;
class TileCache;
class World;

class NavGraph : public Component {
 public:
  // Editor-set settings.
  Vec2 groundMin{-3.5f, -4};  // (x, z) corner of the walkable rectangle
  Vec2 groundMax{3.5f, 4};
  float groundHeight = 0;  // y of the ground plane
  // Side of one grid cell: obstacle borders and path corners are placed to within half of it.
  float cellSize = 0.075f;
  float agentRadius = 0.5f;
  float agentHeight = 2;
  uint32_t obstacleMask = kAllLayers;
  bool scanOnStart = true;
  // Off: every scan rebuilds the whole graph as one piece, from scratch (kept to measure and
  // check the incremental scan against).
  bool incremental = true;
  // Tiles of the incremental scan built before are reused from here rather than built again
  // (see TileCache); null, the default, builds every tile it rescans. Several graphs of the same
  // settings may share one.
  std::shared_ptr<TileCache> tileCache;

  NavGraph();
  ~NavGraph() override;

  // Rebuilds the graph from the colliders as they stand now. False (and an empty graph, on
  // which every search fails) when the settings are unusable or nothing is walkable.
  bool Scan();
  // The same, leaving the given colliders out (say, those of the agent that is about to move).
  bool Scan(std::span<Collider* const> ignored);
  bool IsScanned() const { return _scanned; }

  // A path for the agent's centre from `start` to `end`. A start off the walkable ground (inside
  // an obstacle's grown footprint) leaves by the nearest walkable point; an end that cannot be
  // reached gives a partial path to the nearest reachable point.
  NavPath FindPath(Vec3 start, Vec3 end);
  // Whether the agent's centre may stand at this point (x, z), to within a cell.
  bool IsWalkable(Vec3 point);
  // For each end, false when no path from `start` can end within `tolerance` of it (on the
  // ground plane): FindPath(start, end) then certainly ends farther away, or fails. True when
  // one might; one search from the start answers for every end, so a caller with many ends
  // searches paths only to those worth it.
  std::vector<bool> MayEndNear(Vec3 start, std::span<const Vec3> ends, float tolerance);

  // The first enabled graph on an active object of the world, or null.
  static NavGraph* Active(World& world);
  // Scans every enabled graph of the world.
  static void ScanAll(World& world);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Mesh;
  struct Tiles;
  // Every awake graph of every world, in the order they woke: a car's move rescans them, and a
  // search of the whole scene per move would cost more than the graphs themselves.
  static std::vector<NavGraph*>& Registered();
  void EnsureScanned();
  bool ScanWhole(std::span<Collider* const> ignored);
  bool ScanIncrementally(std::span<Collider* const> ignored);
  const Mesh* Searchable() const;

  std::unique_ptr<Mesh> _mesh;
  std::unique_ptr<Tiles> _tiles;
  bool _searchable = false;
  bool _scanned = false;
};

}  // namespace engine
