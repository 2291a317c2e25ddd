// Building the navigation mesh with Recast and searching it with Detour.
//
// The ground is one flat rectangle, so the build is short: a grid of cells over it, minus every
// cell whose centre lies within agentRadius of an obstacle's footprint (an exact distance test,
// so corners are rounded like the true grown shape), goes into a Recast heightfield as one ground
// span per open cell; Recast carves the open cells into regions, contours and convex polygons
// for Detour.
#include "engine/nav/nav_graph.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/footprint.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

float DistanceXZ(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

struct NavGraph::Mesh {
  dtNavMesh* nav = nullptr;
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

NavGraph::NavGraph() = default;
NavGraph::~NavGraph() = default;

void NavGraph::Start() {
  if (scanOnStart && !_scanned) Scan();
}

void NavGraph::EnsureScanned() {
  if (!_scanned) Scan();
}

bool NavGraph::Scan() { return Scan({}); }

bool NavGraph::Scan(std::span<Collider* const> ignored) {
  _scanned = true;
  _mesh.reset();

  const float cs = cellSize;
  const Vec2 size = groundMax - groundMin;
  if (!(cs > 0) || !(size.x > 0) || !(size.y > 0) || !(agentRadius >= 0) || !(agentHeight > 0) ||
      size.x / cs > kMaxGridSide || size.y / cs > kMaxGridSide) {
    Logger::Error(fmt::format("NavGraph on '{}': unusable settings (ground {}x{}, cell {}, agent radius {}, height {}); "
                              "the graph stays empty",
                              GetSceneObject().Name(), size.x, size.y, cs, agentRadius, agentHeight));
    return false;
  }

  // --- obstacles: footprints of the colliders that reach into the agent's height band ---
  const float bandLow = groundHeight, bandHigh = groundHeight + agentHeight;
  std::vector<Footprint> footprints;
  for (Collider* collider : PhysicsWorld::Of(GetWorld()).Colliders()) {
    if (std::find(ignored.begin(), ignored.end(), collider) != ignored.end()) continue;
    if (!(obstacleMask & (1u << static_cast<uint32_t>(collider->Layer())))) continue;
    Bounds bounds = collider->WorldBounds();
    // Something lying flat on the ground (or under it) is not in the way.
    if (bounds.max.y <= bandLow + 1e-3f || bounds.min.y >= bandHigh) continue;
    if (collider->Kind() == ColliderKind::Box) {
      footprints.push_back(Footprint::OfBox(static_cast<BoxCollider*>(collider)->WorldBox()));
    } else {
      Sphere sphere = static_cast<SphereCollider*>(collider)->WorldSphere();
      float dy = sphere.center.y - std::clamp(sphere.center.y, bandLow, bandHigh);
      float r2 = sphere.radius * sphere.radius - dy * dy;
      if (r2 > 0) footprints.push_back(Footprint::OfDisc({sphere.center.x, sphere.center.z}, std::sqrt(r2)));
    }
  }

  // --- which cells the agent's centre may stand on ---
  const float bmin[3] = {groundMin.x, groundHeight - 1, groundMin.y};
  const float bmax[3] = {groundMax.x, groundHeight + agentHeight + 1, groundMax.y};
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &height);
  std::vector<unsigned char> blocked(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const float reach = agentRadius;
  auto centre = [&](int x, int z) {
    return Vec2(bmin[0] + (static_cast<float>(x) + 0.5f) * cs, bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
  };
  for (const Footprint& footprint : footprints) {
    Vec2 low = footprint.Min() - Vec2(reach), high = footprint.Max() + Vec2(reach);
    int x0 = std::max(0, static_cast<int>(std::floor((low.x - bmin[0]) / cs)));
    int x1 = std::min(width - 1, static_cast<int>(std::floor((high.x - bmin[0]) / cs)));
    int z0 = std::max(0, static_cast<int>(std::floor((low.y - bmin[2]) / cs)));
    int z1 = std::min(height - 1, static_cast<int>(std::floor((high.y - bmin[2]) / cs)));
    for (int z = z0; z <= z1; ++z) {
      // The grown footprint is convex, so its cells in a row are one run: find both ends and
      // block everything between without testing it.
      int first = x0, last = x1;
      while (first <= x1 && !footprint.IsWithin(centre(first, z), reach)) ++first;
      if (first > x1) continue;
      while (last > first && !footprint.IsWithin(centre(last, z), reach)) --last;
      std::fill(blocked.begin() + z * width + first, blocked.begin() + z * width + last + 1, 1);
    }
  }

  // --- Recast: the open cells as a heightfield of one ground span each ---
  // (Adding the spans directly is what rasterising the ground's two triangles would produce,
  // without clipping a polygon per cell.)
  rcContext context(false);
  RecastPtr<rcHeightfield> heightfield(rcAllocHeightfield());
  if (!heightfield || !rcCreateHeightfield(&context, *heightfield, width, height, bmin, bmax, cs, kCellHeight))
    return false;
  const auto groundSpan = static_cast<unsigned short>(std::lround((groundHeight - bmin[1]) / kCellHeight));
  for (int z = 0; z < height; ++z)
    for (int x = 0; x < width; ++x)
      if (!blocked[static_cast<size_t>(z * width + x)] &&
          !rcAddSpan(&context, *heightfield, x, z, groundSpan, static_cast<unsigned short>(groundSpan + 1),
                     RC_WALKABLE_AREA, 1))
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
  for (int i = 0; i < polygons->npolys; ++i) polygons->flags[i] = 1;

  // --- Detour ---
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = polygons->verts;
  params.vertCount = polygons->nverts;
  params.polys = polygons->polys;
  params.polyAreas = polygons->areas;
  params.polyFlags = polygons->flags;
  params.polyCount = polygons->npolys;
  params.nvp = polygons->nvp;
  params.walkableHeight = agentHeight;
  params.walkableRadius = agentRadius;
  params.walkableClimb = kCellHeight;
  rcVcopy(params.bmin, polygons->bmin);
  rcVcopy(params.bmax, polygons->bmax);
  params.cs = cs;
  params.ch = kCellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return false;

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

namespace {

// The polygon under or nearest to a point: a small search first (the usual case: the point is on
// the graph), then one over the whole graph for a point inside an obstacle or off the ground.
bool NearestPolygon(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* pos, float cellSize,
                    float agentHeight, Vec2 groundMin, Vec2 groundMax, dtPolyRef& ref, float* nearest) {
  bool over = false;
  const float near[3] = {cellSize * 2, agentHeight, cellSize * 2};
  ref = 0;
  if (dtStatusSucceed(query.findNearestPoly(pos, near, &filter, &ref, nearest, &over)) && ref && over) return true;
  const float whole[3] = {std::max(std::abs(pos[0] - groundMin.x), std::abs(pos[0] - groundMax.x)) + cellSize,
                          agentHeight, std::max(std::abs(pos[2] - groundMin.y), std::abs(pos[2] - groundMax.y)) + cellSize};
  ref = 0;
  return dtStatusSucceed(query.findNearestPoly(pos, whole, &filter, &ref, nearest)) && ref;
}

}  // namespace

NavPath NavGraph::FindPath(Vec3 start, Vec3 end) {
  EnsureScanned();
  NavPath result;
  if (!_mesh) {
    result.error = true;
    return result;
  }
  const dtNavMeshQuery& query = *_mesh->query;
  const dtQueryFilter& filter = _mesh->filter;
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
  const dtStatus search = query.findPath(startRef, endRef, startOnGraph, endOnGraph, &filter, corridor, &corridorSize,
                                         kMaxPathPolygons);
  if (dtStatusFailed(search) || corridorSize == 0) {
    result.error = true;
    return result;
  }
  if (corridor[corridorSize - 1] != endRef) {
    // The end's polygon is cut off: stop at the point of the last polygon nearest the end.
    query.closestPointOnPoly(corridor[corridorSize - 1], endPos, endOnGraph, nullptr);
  }

  float straight[kMaxStraightPoints * 3];
  int straightCount = 0;
  const dtStatus status = query.findStraightPath(startOnGraph, endOnGraph, corridor, corridorSize, straight, nullptr, nullptr,
                                                 &straightCount, kMaxStraightPoints);
  if (dtStatusFailed(status) || straightCount == 0) {
    result.error = true;
    return result;
  }

  result.vectorPath.reserve(static_cast<size_t>(straightCount) + 1);
  result.vectorPath.push_back(start);
  for (int i = 0; i < straightCount; ++i) {
    // The graph is flat: its points sit on the ground plane exactly, not at Recast's rounded height.
    Vec3 point(straight[i * 3], groundHeight, straight[i * 3 + 2]);
    if (i == 0 && DistanceXZ(point, start) < 1e-4f) continue;  // the agent's own position already leads
    result.vectorPath.push_back(point);
  }
  if (result.vectorPath.size() == 1) result.vectorPath.push_back(result.vectorPath.front());
  result.partial = dtStatusDetail(search, DT_PARTIAL_RESULT) || corridor[corridorSize - 1] != endRef ||
                   DistanceXZ(result.vectorPath.back(), end) > 0.5f * cellSize;
  return result;
}

bool NavGraph::IsWalkable(Vec3 point) {
  EnsureScanned();
  if (!_mesh) return false;
  const float pos[3] = {point.x, groundHeight, point.z};
  const float near[3] = {cellSize * 0.5f, agentHeight, cellSize * 0.5f};
  dtPolyRef ref = 0;
  float nearest[3];
  bool over = false;
  return dtStatusSucceed(_mesh->query->findNearestPoly(pos, near, &_mesh->filter, &ref, nearest, &over)) && ref && over;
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
