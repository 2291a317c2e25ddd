// Building the navigation mesh with Recast and searching it with Detour.
//
// The ground is one flat rectangle, so the build is short: a grid of cells over it, minus every
// cell whose centre lies within agentRadius of an obstacle's footprint (an exact distance test,
// so corners are rounded like the true grown shape), goes into a Recast heightfield as one ground
// span per open cell; Recast carves the open cells into regions, contours and convex polygons
// for Detour. The incremental scan keeps that grid and a mesh of tiles between scans (see
// TileMesh) and redoes only what the moved colliders changed.
#include "engine/nav/nav_graph.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/blocked_grid.h"
#include "engine/nav/footprint.h"
#include "engine/nav/tile_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace engine {
namespace {

// A path of more polygons than this ends partial; the 7 x 8 lot needs a few dozen at most.
constexpr int kMaxPathPolygons = 512;
constexpr int kMaxStraightPoints = 512;
constexpr int kMaxSearchNodes = 4096;
// Recast keeps contour edges within this many cells of the true border.
constexpr float kContourError = 1.0f;
// Regions below this many cells merge into a neighbour: fewer, larger polygons.
constexpr int kMergeRegionArea = 20;
// Grids above this many cells per side are refused as a settings mistake.
constexpr int kMaxGridSide = 4096;
// Cell height: the ground is flat, so it only has to resolve the agent's height band.
constexpr float kCellHeight = 0.1f;
// Shapes an obstacle stood in lately whose cells it keeps (see Tiles::Obstacle::lately).
constexpr size_t kRecentShapes = 32;
// Far below a cell, far above the rounding of a tile's corner.
constexpr float kSeamTolerance = 1e-4f;

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

float DistanceXZ(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// What an obstacle blocks, as the shape its footprint comes from: comparing two of these tells
// whether a collider has moved since the last scan without working out its footprint.
struct ObstacleShape {
  ColliderKind kind = ColliderKind::Box;
  OrientedBox box;
  Sphere sphere;
  bool operator==(const ObstacleShape&) const = default;
};

// The graph's settings as a scan uses them; a change of any of them starts the graph afresh.
struct GridLayout {
  Vec2 groundMin{0}, groundMax{0};
  float groundHeight = 0, cellSize = 0, agentRadius = 0, agentHeight = 0;
  bool operator==(const GridLayout&) const = default;
};

// The obstacle shape of a collider that reaches into the height band [low, high), or nothing;
// `placed` is where the physics world's last sync put it.
std::optional<ObstacleShape> ShapeOf(const Collider& collider, const PhysicsWorld::Placed& placed, uint32_t mask,
                                     float low, float high) {
  if (!(mask & (1u << static_cast<uint32_t>(collider.Layer())))) return std::nullopt;
  const Bounds& bounds = placed.bounds;
  // Something lying flat on the ground (or under it) is not in the way.
  if (bounds.max.y <= low + 1e-3f || bounds.min.y >= high) return std::nullopt;
  ObstacleShape shape;
  shape.kind = collider.Kind();
  if (shape.kind == ColliderKind::Box)
    shape.box = placed.box;
  else
    shape.sphere = placed.sphere;
  return shape;
}

// The ground footprint of a shape within the band, or nothing for a sphere that misses it.
std::optional<Footprint> FootprintOf(const ObstacleShape& shape, float low, float high) {
  if (shape.kind == ColliderKind::Box) return Footprint::OfBox(shape.box);
  const Sphere& sphere = shape.sphere;
  float dy = sphere.center.y - std::clamp(sphere.center.y, low, high);
  float r2 = sphere.radius * sphere.radius - dy * dy;
  if (!(r2 > 0)) return std::nullopt;
  return Footprint::OfDisc({sphere.center.x, sphere.center.z}, std::sqrt(r2));
}

bool IsIgnored(std::span<Collider* const> ignored, const Collider* collider) {
  return std::find(ignored.begin(), ignored.end(), collider) != ignored.end();
}

}  // namespace

struct NavGraph::Mesh {
  dtNavMesh* nav = nullptr;  // owned; null when the query searches the tiles' mesh
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
  }
};

// What an incremental scan keeps from one scan to the next.
struct NavGraph::Tiles {
  struct Obstacle {
    ObstacleShape shape;
    CellRuns cells;
    // The cells of the shapes it stood in lately, latest first: an agent set down by turns at a
    // few places (a car in one of a few bays) covers the same cells there every time.
    std::vector<std::pair<ObstacleShape, CellRuns>> lately;
    uint64_t seen = 0;     // the scan that last found the collider an obstacle
    bool counted = false;  // its cells are in the grid; kept out for one scan, they wait to come back
  };
  GridLayout layout;
  BlockedGrid grid;
  TileMesh mesh;
  // By collider, never dereferenced: a collider gone since the last scan is just not seen again.
  std::unordered_map<const Collider*, Obstacle> obstacles;
  uint64_t scans = 0;
  std::vector<CellRect> flipped;  // one scan's flipped cells, kept to spare allocating it every scan
};

NavGraph::NavGraph() = default;
NavGraph::~NavGraph() = default;

void NavGraph::Start() {
  if (scanOnStart && !_scanned) Scan();
}

void NavGraph::EnsureScanned() {
  if (!_scanned) Scan();
}

const NavGraph::Mesh* NavGraph::Searchable() const { return _searchable ? _mesh.get() : nullptr; }

bool NavGraph::Scan() { return Scan({}); }

bool NavGraph::Scan(std::span<Collider* const> ignored) {
  _scanned = true;
  _searchable = false;
  const float cs = cellSize;
  const Vec2 size = groundMax - groundMin;
  if (!(cs > 0) || !(size.x > 0) || !(size.y > 0) || !(agentRadius >= 0) || !(agentHeight > 0) ||
      size.x / cs > kMaxGridSide || size.y / cs > kMaxGridSide) {
    _mesh.reset();
    _tiles.reset();
    Logger::Error(
        fmt::format("NavGraph on '{}': unusable settings (ground {}x{}, cell {}, agent radius {}, height {}); "
                    "the graph stays empty",
                    GetSceneObject().Name(), size.x, size.y, cs, agentRadius, agentHeight));
    return false;
  }
  _searchable = incremental ? ScanIncrementally(ignored) : ScanWhole(ignored);
  return _searchable;
}

namespace {

struct GridBox {
  float bmin[3], bmax[3];
  int width = 0, height = 0;
};

GridBox BoxOf(const GridLayout& layout) {
  GridBox box{{layout.groundMin.x, layout.groundHeight - 1, layout.groundMin.y},
              {layout.groundMax.x, layout.groundHeight + layout.agentHeight + 1, layout.groundMax.y}};
  rcCalcGridSize(box.bmin, box.bmax, layout.cellSize, &box.width, &box.height);
  return box;
}

TileMesh::Settings MeshSettings(const GridLayout& layout, const GridBox& box) {
  TileMesh::Settings settings;
  settings.origin = Vec3(box.bmin[0], box.bmin[1], box.bmin[2]);
  settings.cellSize = layout.cellSize;
  settings.cellHeight = kCellHeight;
  settings.top = box.bmax[1] - box.bmin[1];
  settings.groundSpan = static_cast<unsigned short>(std::lround((layout.groundHeight - box.bmin[1]) / kCellHeight));
  settings.walkableHeight = static_cast<int>(std::ceil(layout.agentHeight / kCellHeight));
  settings.agentHeight = layout.agentHeight;
  settings.agentRadius = layout.agentRadius;
  settings.contourError = kContourError;
  settings.mergeRegionArea = kMergeRegionArea;
  return settings;
}

}  // namespace

bool NavGraph::ScanWhole(std::span<Collider* const> ignored) {
  _mesh.reset();
  _tiles.reset();
  const float cs = cellSize;
  const GridLayout layout{groundMin, groundMax, groundHeight, cs, agentRadius, agentHeight};
  const GridBox box = BoxOf(layout);
  const float* bmin = box.bmin;
  const int width = box.width, height = box.height;

  // --- which cells the agent's centre may stand on ---
  const float bandLow = groundHeight, bandHigh = groundHeight + agentHeight;
  BlockedGrid blocked(width, height, {bmin[0], bmin[2]}, cs);
  // The colliders as the physics world places them, so that each is placed only when it moved.
  PhysicsWorld& physics = PhysicsWorld::Of(GetWorld());
  physics.SyncTransforms();
  for (size_t i = 0; i < physics.Colliders().size(); ++i) {
    Collider* collider = physics.Colliders()[i];
    if (IsIgnored(ignored, collider)) continue;
    std::optional<ObstacleShape> shape = ShapeOf(*collider, physics.PlacedAt(i), obstacleMask, bandLow, bandHigh);
    std::optional<Footprint> footprint = shape ? FootprintOf(*shape, bandLow, bandHigh) : std::nullopt;
    if (footprint) blocked.Add(blocked.Cover(*footprint, agentRadius));
  }

  // --- Recast: the open cells as a heightfield of one ground span each ---
  // (Adding the spans directly is what rasterising the ground's two triangles would produce,
  // without clipping a polygon per cell.)
  rcContext context(false);
  RecastPtr<rcHeightfield> heightfield(rcAllocHeightfield());
  if (!heightfield || !rcCreateHeightfield(&context, *heightfield, width, height, bmin, box.bmax, cs, kCellHeight))
    return false;
  const auto groundSpan = static_cast<unsigned short>(std::lround((groundHeight - bmin[1]) / kCellHeight));
  for (int z = 0; z < height; ++z)
    for (int x = 0; x < width; ++x)
      if (!blocked.IsBlocked(x, z) && !rcAddSpan(&context, *heightfield, x, z, groundSpan,
                                                 static_cast<unsigned short>(groundSpan + 1), RC_WALKABLE_AREA, 1))
        return false;
  const int walkableHeight = static_cast<int>(std::ceil(agentHeight / kCellHeight));
  RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&context, walkableHeight, 1, *heightfield, *compact)) return false;
  heightfield.reset();

  // --- regions, contours, polygons ---
  // Monotone partitioning rather than watershed: it needs no distance field, which takes about
  // a third off the scan, and its longer polygons cost nothing once the straight path is pulled
  // taut through the corridor.
  if (!rcBuildRegionsMonotone(&context, *compact, 0, 0, kMergeRegionArea)) return false;
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, *compact, kContourError, 0, *contours)) return false;
  compact.reset();
  if (contours->nconts == 0) return false;  // nothing walkable
  RecastPtr<rcPolyMesh> polygons(rcAllocPolyMesh());
  if (!polygons || !rcBuildPolyMesh(&context, *contours, DT_VERTS_PER_POLYGON, *polygons)) return false;
  if (polygons->npolys == 0) return false;

  // --- Detour ---
  int dataSize = 0;
  unsigned char* data = MakeDetourData(*polygons, MeshSettings(layout, box), 0, 0, dataSize);
  if (!data) return false;

  auto mesh = std::make_unique<Mesh>();
  mesh->nav = dtAllocNavMesh();
  if (!mesh->nav || dtStatusFailed(mesh->nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return false;
  }
  mesh->query = dtAllocNavMeshQuery();
  if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->nav, kMaxSearchNodes))) return false;
  _mesh = std::move(mesh);
  return true;
}

bool NavGraph::ScanIncrementally(std::span<Collider* const> ignored) {
  const GridLayout layout{groundMin, groundMax, groundHeight, cellSize, agentRadius, agentHeight};
  const bool fresh = !_tiles || _tiles->layout != layout;
  if (fresh) {
    // The first scan, or new settings: every cell and tile afresh.
    _mesh.reset();
    _tiles.reset();
    const GridBox box = BoxOf(layout);
    auto tiles = std::make_unique<Tiles>();
    tiles->layout = layout;
    tiles->grid = BlockedGrid(box.width, box.height, {box.bmin[0], box.bmin[2]}, cellSize);
    auto mesh = std::make_unique<Mesh>();
    mesh->query = dtAllocNavMeshQuery();
    if (!tiles->mesh.Init(tiles->grid, MeshSettings(layout, box)) || !mesh->query ||
        dtStatusFailed(mesh->query->init(tiles->mesh.Nav(), kMaxSearchNodes)))
      return false;
    _tiles = std::move(tiles);
    _mesh = std::move(mesh);
  }

  // --- the colliders that moved, came or went since the last scan, and the cells they change ---
  Tiles& tiles = *_tiles;
  const uint64_t scan = ++tiles.scans;
  const float bandLow = groundHeight, bandHigh = groundHeight + agentHeight;
  // (A fresh graph builds every tile anyway: no need to note which cells flipped.)
  std::vector<CellRect>& flipped = tiles.flipped;
  flipped.clear();
  std::vector<CellRect>* noted = fresh ? nullptr : &flipped;
  auto count = [&](Tiles::Obstacle& obstacle, bool in) {
    if (in)
      tiles.grid.Add(obstacle.cells, noted);
    else
      tiles.grid.Remove(obstacle.cells, noted);
    obstacle.counted = in;
  };
  PhysicsWorld& physics = PhysicsWorld::Of(GetWorld());
  physics.SyncTransforms();
  for (size_t i = 0; i < physics.Colliders().size(); ++i) {
    Collider* collider = physics.Colliders()[i];
    if (IsIgnored(ignored, collider)) continue;
    std::optional<ObstacleShape> shape = ShapeOf(*collider, physics.PlacedAt(i), obstacleMask, bandLow, bandHigh);
    if (!shape) continue;
    auto [entry, added] = tiles.obstacles.try_emplace(collider);
    Tiles::Obstacle& obstacle = entry->second;
    obstacle.seen = scan;
    if (!added && obstacle.shape == *shape) {
      // Where it stood at the last scan, or back where it stood before a scan that left it out
      // (an agent's own body while it searched): its cells are known.
      if (!obstacle.counted) count(obstacle, true);
      continue;
    }
    if (obstacle.counted) count(obstacle, false);
    if (!added) {
      // The shape it leaves goes first among the recent ones; the one it takes is reused if there.
      auto& lately = obstacle.lately;
      auto back = std::find_if(lately.begin(), lately.end(), [&](const auto& seen) { return seen.first == *shape; });
      const bool known = back != lately.end();
      if (!known) back = lately.size() < kRecentShapes ? lately.emplace(lately.end()) : lately.end() - 1;
      std::pair<ObstacleShape, CellRuns> taken = std::move(*back);
      std::move_backward(lately.begin(), back, back + 1);
      lately.front() = {obstacle.shape, std::move(obstacle.cells)};
      obstacle.shape = *shape;
      if (known) {
        obstacle.cells = std::move(taken.second);
        count(obstacle, true);
        continue;
      }
    }
    obstacle.shape = *shape;
    std::optional<Footprint> footprint = FootprintOf(*shape, bandLow, bandHigh);
    obstacle.cells = footprint ? tiles.grid.Cover(*footprint, agentRadius) : CellRuns{};
    count(obstacle, true);
  }
  // Colliders not seen this scan left the obstacles: gone, disabled, ignored, or off the layers.
  // Their cells are kept one scan more, for one that comes back unmoved.
  for (auto it = tiles.obstacles.begin(); it != tiles.obstacles.end();) {
    Tiles::Obstacle& obstacle = it->second;
    if (obstacle.seen != scan && obstacle.counted) count(obstacle, false);
    if (obstacle.seen + 1 < scan)
      it = tiles.obstacles.erase(it);
    else
      ++it;
  }

  // --- the tiles that read a cell that turned blocked or open ---
  if (tiles.mesh.Cache() != tileCache) tiles.mesh.SetCache(tileCache);
  tiles.mesh.Touch(flipped);
  if (!tiles.mesh.Update(tiles.grid)) {
    Logger::Error(fmt::format("NavGraph on '{}': a tile of the graph could not be built", GetSceneObject().Name()));
    // Built afresh by the next scan, so a tile that failed once is not left out for good.
    _tiles.reset();
    _mesh.reset();
    return false;
  }
  return tiles.mesh.PolygonCount() > 0;  // nothing walkable otherwise
}

namespace {

// The polygon under or nearest to a point: a small search first (the usual case: the point is on
// the graph), then one over the whole graph for a point inside an obstacle or off the ground.
bool NearestPolygon(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* pos, float cellSize,
                    float agentHeight, Vec2 groundMin, Vec2 groundMax, dtPolyRef& ref, float* nearest) {
  bool over = false;
  const float near[3] = {cellSize * 2, agentHeight, cellSize * 2};
  ref = 0;
  if (dtStatusSucceed(query.findNearestPoly(pos, near, &filter, &ref, nearest, &over)) && ref &&
      (over || glm::length(Vec2(nearest[0] - pos[0], nearest[2] - pos[2])) < kSeamTolerance))
    return true;
  const float whole[3] = {std::max(std::abs(pos[0] - groundMin.x), std::abs(pos[0] - groundMax.x)) + cellSize,
                          agentHeight,
                          std::max(std::abs(pos[2] - groundMin.y), std::abs(pos[2] - groundMax.y)) + cellSize};
  ref = 0;
  return dtStatusSucceed(query.findNearestPoly(pos, whole, &filter, &ref, nearest)) && ref;
}

// The point nearest `target` of all the polygons reachable from the start polygon within
// `radius`. False when the search found none.
bool NearestReachablePoint(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef startRef,
                           const float* startPos, float radius, const float* target, dtPolyRef& nearestRef,
                           float* nearest) {
  std::vector<dtPolyRef> reached(static_cast<size_t>(kMaxSearchNodes));
  int count = 0;
  query.findPolysAroundCircle(startRef, startPos, radius, &filter, reached.data(), nullptr, nullptr, &count,
                              kMaxSearchNodes);
  float best = INFINITY;
  for (int i = 0; i < count; ++i) {
    float point[3];
    if (dtStatusFailed(query.closestPointOnPoly(reached[static_cast<size_t>(i)], target, point, nullptr))) continue;
    float dx = point[0] - target[0], dz = point[2] - target[2], d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      nearestRef = reached[static_cast<size_t>(i)];
      rcVcopy(nearest, point);
    }
  }
  return best < INFINITY;
}

// Drops every point of a straight path that a clear straight line from an earlier point skips,
// and returns the count left. The polygon search costs its steps between polygon edge midpoints,
// so where tiles split the ground into more polygons it can pick a corridor that bends at a tile
// corner with no obstacle there; a point at an obstacle's corner always stays, as the line past
// it would leave the graph.
int DropSkippablePoints(const dtNavMeshQuery& query, const dtQueryFilter& filter, float* points, dtPolyRef* refs,
                        int count) {
  int kept = 1;
  for (int from = 0; from < count - 1;) {
    int to = count - 1;
    for (; to > from + 1; --to) {
      float t = 0, normal[3];
      int visited = 0;
      if (dtStatusSucceed(query.raycast(refs[from], &points[from * 3], &points[to * 3], &filter, &t, normal, nullptr,
                                        &visited, 0)) &&
          t == FLT_MAX)
        break;
    }
    rcVcopy(&points[kept * 3], &points[to * 3]);
    refs[kept++] = refs[to];
    from = to;
  }
  return std::min(kept, count);
}

}  // namespace

NavPath NavGraph::FindPath(Vec3 start, Vec3 end) {
  EnsureScanned();
  NavPath result;
  const Mesh* mesh = Searchable();
  if (!mesh) {
    result.error = true;
    return result;
  }
  const dtNavMeshQuery& query = *mesh->query;
  const dtQueryFilter& filter = mesh->filter;
  const float startPos[3] = {start.x, groundHeight, start.z};
  const float endPos[3] = {end.x, groundHeight, end.z};
  dtPolyRef startRef = 0, endRef = 0;
  float startOnGraph[3], endOnGraph[3];
  if (!NearestPolygon(query, filter, startPos, cellSize, agentHeight, groundMin, groundMax, startRef, startOnGraph) ||
      !NearestPolygon(query, filter, endPos, cellSize, agentHeight, groundMin, groundMax, endRef, endOnGraph)) {
    result.error = true;
    return result;
  }

  dtPolyRef corridor[kMaxPathPolygons];
  int corridorSize = 0;
  const dtStatus search =
      query.findPath(startRef, endRef, startOnGraph, endOnGraph, &filter, corridor, &corridorSize, kMaxPathPolygons);
  if (dtStatusFailed(search) || corridorSize == 0) {
    result.error = true;
    return result;
  }
  const bool cutOff = corridor[corridorSize - 1] != endRef;
  if (cutOff) {
    // The end's polygon is cut off: stop at the point of the last polygon nearest the end. The
    // search ends in the polygon it entered nearest the end, which need not hold the nearest
    // reachable point (a wall's side split among tiles is several polygons), so the nearest
    // point of every polygon reachable from the start is looked for, and the path goes there.
    query.closestPointOnPoly(corridor[corridorSize - 1], endPos, endOnGraph, nullptr);
    const Vec2 span = groundMax - groundMin;
    dtPolyRef nearestRef = 0;
    if (NearestReachablePoint(query, filter, startRef, startOnGraph, glm::length(span), endPos, nearestRef,
                              endOnGraph)) {
      if (dtStatusFailed(query.findPath(startRef, nearestRef, startOnGraph, endOnGraph, &filter, corridor,
                                        &corridorSize, kMaxPathPolygons)) ||
          corridorSize == 0) {
        result.error = true;
        return result;
      }
    }
  }

  float straight[kMaxStraightPoints * 3];
  dtPolyRef straightRefs[kMaxStraightPoints];
  int straightCount = 0;
  const dtStatus status = query.findStraightPath(startOnGraph, endOnGraph, corridor, corridorSize, straight, nullptr,
                                                 straightRefs, &straightCount, kMaxStraightPoints);
  if (dtStatusFailed(status) || straightCount == 0) {
    result.error = true;
    return result;
  }
  straightCount = DropSkippablePoints(query, filter, straight, straightRefs, straightCount);

  result.vectorPath.reserve(static_cast<size_t>(straightCount) + 1);
  result.vectorPath.push_back(start);
  for (int i = 0; i < straightCount; ++i) {
    // The graph is flat: its points sit on the ground plane exactly, not at Recast's rounded height.
    Vec3 point(straight[i * 3], groundHeight, straight[i * 3 + 2]);
    if (i == 0 && DistanceXZ(point, start) < 1e-4f) continue;  // the agent's own position already leads
    result.vectorPath.push_back(point);
  }
  if (result.vectorPath.size() == 1) result.vectorPath.push_back(result.vectorPath.front());
  result.partial = dtStatusDetail(search, DT_PARTIAL_RESULT) || cutOff ||
                   DistanceXZ(result.vectorPath.back(), end) > 0.5f * cellSize;
  return result;
}

std::vector<bool> NavGraph::MayEndNear(Vec3 start, std::span<const Vec3> ends, float tolerance) {
  EnsureScanned();
  std::vector<bool> near(ends.size(), false);
  const Mesh* mesh = Searchable();
  if (!mesh) return near;  // every search fails
  const dtNavMeshQuery& query = *mesh->query;
  const dtQueryFilter& filter = mesh->filter;
  const float startPos[3] = {start.x, groundHeight, start.z};
  dtPolyRef startRef = 0;
  float startOnGraph[3];
  if (!NearestPolygon(query, filter, startPos, cellSize, agentHeight, groundMin, groundMax, startRef, startOnGraph))
    return near;
  // A path ends on a polygon joined to the start's (or at the start itself, when it never
  // leaves it): every polygon the links lead to from the start's, walked without costs. A
  // polygon's place in `seen` is its tile's first place plus its number within the tile.
  const dtNavMesh& nav = *query.getAttachedNavMesh();
  // Scratch lists kept from call to call: a level checker asks this for every car of every state.
  thread_local std::vector<size_t> firstOfTile;
  thread_local std::vector<bool> seen;
  thread_local std::vector<dtPolyRef> reached;
  firstOfTile.assign(static_cast<size_t>(nav.getMaxTiles()) + 1, 0);
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    firstOfTile[static_cast<size_t>(t) + 1] =
        firstOfTile[static_cast<size_t>(t)] + (tile->header ? static_cast<size_t>(tile->header->polyCount) : 0);
  }
  seen.assign(firstOfTile.back(), false);
  auto mark = [&](dtPolyRef ref) {
    const size_t at = firstOfTile[nav.decodePolyIdTile(ref)] + nav.decodePolyIdPoly(ref);
    if (seen[at]) return false;
    seen[at] = true;
    return true;
  };
  reached.assign(1, startRef);
  mark(startRef);
  for (size_t at = 0; at < reached.size(); ++at) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav.getTileAndPolyByRefUnsafe(reached[at], &tile, &poly);
    for (unsigned i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
      const dtPolyRef next = tile->links[i].ref;
      if (!next || !mark(next)) continue;
      const dtMeshTile* nextTile = nullptr;
      const dtPoly* nextPoly = nullptr;
      nav.getTileAndPolyByRefUnsafe(next, &nextTile, &nextPoly);
      // The filter's own test, as the searches make it.
      if ((nextPoly->flags & filter.getIncludeFlags()) && !(nextPoly->flags & filter.getExcludeFlags()))
        reached.push_back(next);
    }
  }
  // A polygon the filter lets through is reached exactly when the walk marked it: the walk lists
  // every marked polygon but those the filter refuses (and the start's, marked first).
  const float slack = 1e-3f;
  for (size_t i = 0; i < ends.size(); ++i) {
    const float endPos[3] = {ends[i].x, groundHeight, ends[i].z};
    if (DistanceXZ(start, ends[i]) <= tolerance + slack) {
      near[i] = true;
      continue;
    }
    const float box[3] = {tolerance + cellSize, agentHeight, tolerance + cellSize};
    dtPolyRef around[64];
    int found = 0;
    if (dtStatusFailed(query.queryPolygons(endPos, box, &filter, around, &found, 64)) || found >= 64) {
      near[i] = true;
      continue;
    }
    for (int p = 0; p < found && !near[i]; ++p) {
      if (!seen[firstOfTile[nav.decodePolyIdTile(around[p])] + nav.decodePolyIdPoly(around[p])]) continue;
      float point[3];
      if (dtStatusSucceed(query.closestPointOnPoly(around[p], endPos, point, nullptr)) &&
          glm::length(Vec2(point[0] - endPos[0], point[2] - endPos[2])) <= tolerance + slack)
        near[i] = true;
    }
  }
  return near;
}

bool NavGraph::IsWalkable(Vec3 point) {
  EnsureScanned();
  const Mesh* mesh = Searchable();
  if (!mesh) return false;
  const float pos[3] = {point.x, groundHeight, point.z};
  const float near[3] = {cellSize * 0.5f, agentHeight, cellSize * 0.5f};
  dtPolyRef ref = 0;
  float nearest[3];
  bool over = false;
  if (!dtStatusSucceed(mesh->query->findNearestPoly(pos, near, &mesh->filter, &ref, nearest, &over)) || !ref)
    return false;
  // Neighbouring tiles place their shared edge each from its own corner, so the two copies of it
  // can lie a rounding error apart, and a point right on it is over neither polygon.
  return over || DistanceXZ(Vec3(nearest[0], 0, nearest[2]), Vec3(pos[0], 0, pos[2])) < kSeamTolerance;
}

std::vector<NavGraph*>& NavGraph::Registered() {
  static std::vector<NavGraph*> graphs;
  return graphs;
}

void NavGraph::Awake() { Registered().push_back(this); }

void NavGraph::OnDestroy() { std::erase(Registered(), this); }

NavGraph* NavGraph::Active(World& world) {
  for (NavGraph* graph : Registered())
    if (&graph->GetWorld() == &world && graph->IsActiveAndEnabled()) return graph;
  return nullptr;
}

void NavGraph::ScanAll(World& world) {
  // A copy: a scan must not be disturbed by a graph that wakes or goes meanwhile.
  std::vector<NavGraph*> graphs = Registered();
  for (NavGraph* graph : graphs)
    if (&graph->GetWorld() == &world && graph->IsActiveAndEnabled()) graph->Scan();
}

}  // namespace engine
