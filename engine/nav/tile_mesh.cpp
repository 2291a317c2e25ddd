// Building and rebuilding the tiles of the navigation mesh.
#include "engine/nav/tile_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {
namespace {

// Cells per tile side. Smaller tiles rebuild less around a moved car but add border cells,
// polygons and links: at 16 a car's grown footprint spans six to twelve tiles, and adding, linking
// and removing them cost more than building the two to six tiles of this size once more
// (most come from the tile cache, where the cost is all in the linking).
constexpr int kTileSide = 32;
static_assert(std::has_single_bit(static_cast<unsigned>(kTileSide)));
// Cells of the neighbouring tiles each tile reads, so its contours meet theirs at the edge.
constexpr int kBorder = 2;
// Detour has 22 bits for a tile and a polygon within it; tiles past this many grow instead.
constexpr int kMaxTiles = 1 << 12;

struct RecastFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

TileMesh::TileMesh() = default;

TileMesh::~TileMesh() {
  dtFreeNavMesh(_nav);
  rcFreeCompactHeightfield(_field);
}

bool TileMesh::Init(const BlockedGrid& grid, const Settings& settings) {
  _settings = settings;
  _cache.reset();
  _tileSide = kTileSide;
  while (CeilDiv(grid.Width(), _tileSide) * CeilDiv(grid.Height(), _tileSide) > kMaxTiles) _tileSide *= 2;
  _tileShift = std::countr_zero(static_cast<unsigned>(_tileSide));
  _tilesX = CeilDiv(grid.Width(), _tileSide);
  _tilesZ = CeilDiv(grid.Height(), _tileSide);
  const int tiles = _tilesX * _tilesZ;
  _touched.assign(static_cast<size_t>(tiles), true);
  _tilePolygons.assign(static_cast<size_t>(tiles), 0);
  _polygons = 0;

  dtFreeNavMesh(_nav);
  _inPlace.assign(static_cast<size_t>(tiles), nullptr);  // after the mesh that pointed into them
  _nav = dtAllocNavMesh();
  if (!_nav) return false;
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, &settings.origin.x);
  params.tileWidth = params.tileHeight = static_cast<float>(_tileSide) * settings.cellSize;
  params.maxTiles = tiles;
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tiles))));
  params.maxPolys = _maxTilePolygons = 1 << (22 - tileBits);
  if (dtStatusFailed(_nav->init(&params))) return false;

  // The reused heightfield: every cell of a tile and its border, each with at most one span.
  rcFreeCompactHeightfield(_field);
  _field = rcAllocCompactHeightfield();
  if (!_field) return false;
  const int side = _tileSide + 2 * kBorder;
  const auto cells = static_cast<size_t>(side) * static_cast<size_t>(side);
  _field->width = _field->height = side;
  _field->walkableHeight = settings.walkableHeight;
  _field->walkableClimb = 1;
  _field->cs = settings.cellSize;
  _field->ch = settings.cellHeight;
  _field->cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * cells, RC_ALLOC_PERM));
  _field->spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * cells, RC_ALLOC_PERM));
  _field->areas = static_cast<unsigned char*>(rcAlloc(cells, RC_ALLOC_PERM));
  return _field->cells && _field->spans && _field->areas;
}

void TileMesh::Touch(const CellRect& cells) { Touch(std::span<const CellRect>(&cells, 1)); }

void TileMesh::Touch(std::span<const CellRect> rects) {
  if (_touched.empty()) return;
  // A tile reads its border cells too, so a change that near its edge rebuilds it as well. The
  // tiles' side is a power of two, so a shift divides.
  auto tile = [&](int cell, int count) { return std::clamp(cell >> _tileShift, 0, count - 1); };
  // The rows of one footprint mostly fall in the tiles of the row before: those are marked once.
  int lastX0 = -1, lastX1 = -1, lastZ0 = -1, lastZ1 = -1;
  for (const CellRect& cells : rects) {
    if (cells.Empty()) continue;
    const int tx0 = tile(std::max(0, cells.x0 - kBorder), _tilesX), tx1 = tile(cells.x1 + kBorder, _tilesX);
    const int tz0 = tile(std::max(0, cells.z0 - kBorder), _tilesZ), tz1 = tile(cells.z1 + kBorder, _tilesZ);
    if (tx0 == lastX0 && tx1 == lastX1 && tz0 == lastZ0 && tz1 == lastZ1) continue;
    lastX0 = tx0, lastX1 = tx1, lastZ0 = tz0, lastZ1 = tz1;
    for (int tz = tz0; tz <= tz1; ++tz)
      for (int tx = tx0; tx <= tx1; ++tx) _touched[static_cast<size_t>(tz * _tilesX + tx)] = true;
  }
}

void TileMesh::TouchAll() { std::fill(_touched.begin(), _touched.end(), true); }

bool TileMesh::Update(const BlockedGrid& grid) {
  bool built = true;
  for (int tz = 0; tz < _tilesZ; ++tz)
    for (int tx = 0; tx < _tilesX; ++tx) {
      const auto index = static_cast<size_t>(tz * _tilesX + tx);
      if (!_touched[index]) continue;
      _touched[index] = false;
      if (!BuildTile(grid, tx, tz)) built = false;
    }
  return built;
}

void TileMesh::SetCache(std::shared_ptr<TileCache> cache) {
  _cache = std::move(cache);
  if (_cache) _cache->Bind(Layout());
}

std::vector<float> TileMesh::Layout() const {
  const Settings& s = _settings;
  return {s.origin.x,
          s.origin.y,
          s.origin.z,
          s.cellSize,
          s.cellHeight,
          s.top,
          static_cast<float>(s.groundSpan),
          static_cast<float>(s.walkableHeight),
          s.agentHeight,
          s.agentRadius,
          s.contourError,
          static_cast<float>(s.mergeRegionArea),
          static_cast<float>(_tileSide),
          static_cast<float>(kBorder)};
}

bool TileMesh::BuildTile(const BlockedGrid& grid, int tx, int tz) {
  const auto index = static_cast<size_t>(tz * _tilesX + tx);
  if (const dtMeshTile* old = _nav->getTileAt(tx, tz, 0)) _nav->removeTile(_nav->getTileRef(old), nullptr, nullptr);
  _inPlace[index].reset();
  _polygons -= _tilePolygons[index];
  _tilePolygons[index] = 0;

  const TileCache::Tile* cached = nullptr;
  if (_cache) {
    KeyOf(grid, tx, tz, _key);
    cached = _cache->Find(_key);
  }
  TileCache::Tile built;
  if (!cached) {
    if (!RunRecast(grid, tx, tz, built)) return false;
    if (_cache) _cache->Store(_key, built);
  }
  const TileCache::Tile& tile = cached ? *cached : built;
  if (tile.Size() == 0) return true;
  const int size = static_cast<int>(tile.Size());
  // Detour links the tile inside its data. Data no other mesh holds is added in place and kept
  // alive here (the cache may drop it meanwhile); data another mesh holds is copied, and Detour
  // frees the copy with the tile.
  const bool heldElsewhere = cached && tile.data.use_count() > 1;
  if (!heldElsewhere) {
    if (dtStatusFailed(_nav->addTile(tile.data->data(), size, 0, 0, nullptr))) return false;
    _inPlace[index] = tile.data;
  } else {
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.Size(), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, tile.data->data(), tile.Size());
    if (dtStatusFailed(_nav->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  _tilePolygons[index] = tile.polygons;
  _polygons += tile.polygons;
  return true;
}

void TileMesh::KeyOf(const BlockedGrid& grid, int tx, int tz, TileCache::Key& key) const {
  const int side = _tileSide + 2 * kBorder;
  const int x0 = tx * _tileSide - kBorder, z0 = tz * _tileSide - kBorder;
  key.tx = tx;
  key.tz = tz;
  key.open.assign((static_cast<size_t>(side) * static_cast<size_t>(side) + 63) / 64, 0);
  // Cells outside the grid stay closed; inside it, a row at a time, up to 64 cells a read.
  const int zFrom = std::max(z0, 0), zTo = std::min(z0 + side, grid.Height());
  for (int z = zFrom; z < zTo; ++z) {
    size_t bit = static_cast<size_t>(z - z0) * static_cast<size_t>(side);
    for (int x = 0; x < side; x += 64) {
      const int count = std::min(64, side - x);
      const uint64_t all = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
      const uint64_t open = ~grid.BlockedBits(x0 + x, z, count) & all;
      const size_t at = bit + static_cast<size_t>(x), word = at / 64, shift = at % 64;
      key.open[word] |= open << shift;
      if (shift > 0 && (open >> (64 - shift))) key.open[word + 1] |= open >> (64 - shift);
    }
  }
}

bool TileMesh::RunRecast(const BlockedGrid& grid, int tx, int tz, TileCache::Tile& tile) {
  tile = {};
  // --- the tile's open cells, border included, as one ground span each ---
  rcCompactHeightfield& field = *_field;
  const int side = field.width;
  const int x0 = tx * _tileSide - kBorder, z0 = tz * _tileSide - kBorder;
  const float cs = _settings.cellSize;
  field.bmin[0] = _settings.origin.x + static_cast<float>(x0) * cs;
  field.bmin[1] = _settings.origin.y;
  field.bmin[2] = _settings.origin.z + static_cast<float>(z0) * cs;
  field.bmax[0] = field.bmin[0] + static_cast<float>(side) * cs;
  field.bmax[1] = _settings.origin.y + _settings.top;
  field.bmax[2] = field.bmin[2] + static_cast<float>(side) * cs;
  auto open = [&](int x, int z) {
    int gx = x0 + x, gz = z0 + z;
    return x >= 0 && z >= 0 && x < side && z < side && gx >= 0 && gz >= 0 && gx < grid.Width() && gz < grid.Height() &&
           !grid.IsBlocked(gx, gz);
  };
  int spans = 0;
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      rcCompactCell& cell = field.cells[x + z * side];
      cell.index = static_cast<unsigned>(spans);
      cell.count = open(x, z) ? 1 : 0;
      if (!cell.count) continue;
      rcCompactSpan& span = field.spans[spans];
      span.y = static_cast<unsigned short>(_settings.groundSpan + 1);
      span.reg = 0;
      span.h = 0xff;
      span.con = 0;
      for (int dir = 0; dir < 4; ++dir)
        rcSetCon(span, dir, open(x + rcGetDirOffsetX(dir), z + rcGetDirOffsetY(dir)) ? 0 : RC_NOT_CONNECTED);
      field.areas[spans] = RC_WALKABLE_AREA;
      ++spans;
    }
  field.spanCount = spans;
  field.maxRegions = 0;
  if (spans == 0) return true;

  // --- regions, contours, polygons ---
  rcContext context(false);
  if (!rcBuildRegionsMonotone(&context, field, kBorder, 0, _settings.mergeRegionArea)) return false;
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, field, _settings.contourError, 0, *contours)) return false;
  if (contours->nconts == 0) return true;  // nothing walkable inside the tile itself
  RecastPtr<rcPolyMesh> polygons(rcAllocPolyMesh());
  if (!polygons || !rcBuildPolyMesh(&context, *contours, DT_VERTS_PER_POLYGON, *polygons)) return false;
  if (polygons->npolys == 0) return true;
  if (polygons->npolys > _maxTilePolygons) return false;  // more than a polygon reference can name
  int dataSize = 0;
  unsigned char* data = MakeDetourData(*polygons, _settings, tx, tz, dataSize);
  if (!data) return false;
  tile.data = std::make_shared<TileCache::Data>(data, data + dataSize);
  dtFree(data);
  tile.polygons = polygons->npolys;
  return true;
}

unsigned char* MakeDetourData(rcPolyMesh& polygons, const TileMesh::Settings& settings, int tileX, int tileY,
                              int& size) {
  for (int i = 0; i < polygons.npolys; ++i) polygons.flags[i] = 1;
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = polygons.verts;
  params.vertCount = polygons.nverts;
  params.polys = polygons.polys;
  params.polyAreas = polygons.areas;
  params.polyFlags = polygons.flags;
  params.polyCount = polygons.npolys;
  params.nvp = polygons.nvp;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.cellHeight;
  params.tileX = tileX;
  params.tileY = tileY;
  rcVcopy(params.bmin, polygons.bmin);
  rcVcopy(params.bmax, polygons.bmax);
  params.cs = settings.cellSize;
  params.ch = settings.cellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  size = 0;
  return dtCreateNavMeshData(&params, &data, &size) ? data : nullptr;
}

}  // namespace engine
