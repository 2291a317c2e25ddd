// The open cells of a BlockedGrid as a Detour mesh of square tiles, each built by Recast on its
// own: the tile's open cells (and a thin border of its neighbours' cells, so borders agree) go
// straight into a compact heightfield, one ground span per cell, then into regions, contours and
// polygons. A change to the grid rebuilds only the tiles whose cells it touched; Detour stitches
// the tiles together at their shared edges.
#pragma once

#include "engine/core/math.h"
#include "engine/nav/blocked_grid.h"
#include "engine/nav/tile_cache.h"

#include <memory>
#include <span>
#include <vector>

class dtNavMesh;
struct rcCompactHeightfield;
struct rcPolyMesh;

namespace engine {

class TileMesh {
 public:
  struct Settings {
    Vec3 origin{0};  // the lowest corner of the grid's box: (x, y, z) of cell (0, 0)
    float cellSize = 0.1f;
    float cellHeight = 0.1f;
    float top = 1;                  // the box's height above origin.y
    unsigned short groundSpan = 0;  // the ground's cell, counted up from origin.y
    int walkableHeight = 1;         // in cells
    float agentHeight = 1, agentRadius = 0;
    float contourError = 1;
    int mergeRegionArea = 20;
  };

  TileMesh();
  ~TileMesh();
  TileMesh(const TileMesh&) = delete;
  TileMesh& operator=(const TileMesh&) = delete;

  // Sets up an empty mesh over the whole grid; false when Detour refuses the tile layout.
  bool Init(const BlockedGrid& grid, const Settings& settings);
  // The cells changed: every tile that reads one of them (its border included) is rebuilt by
  // the next Update().
  void Touch(const CellRect& cells);
  void Touch(std::span<const CellRect> cells);
  void TouchAll();
  // Rebuilds the touched tiles from the grid. False when a tile could not be built.
  bool Update(const BlockedGrid& grid);
  // Tiles built from cells seen before come from the cache instead of being built again; null
  // (the default) builds every tile. Set it after Init.
  void SetCache(std::shared_ptr<TileCache> cache);
  const std::shared_ptr<TileCache>& Cache() const { return _cache; }

  dtNavMesh* Nav() const { return _nav; }
  int PolygonCount() const { return _polygons; }
  int TileSide() const { return _tileSide; }

 private:
  bool BuildTile(const BlockedGrid& grid, int tx, int tz);
  bool RunRecast(const BlockedGrid& grid, int tx, int tz, TileCache::Tile& tile);
  void KeyOf(const BlockedGrid& grid, int tx, int tz, TileCache::Key& key) const;
  std::vector<float> Layout() const;

  Settings _settings;
  dtNavMesh* _nav = nullptr;
  int _tileSide = 0, _tileShift = 0, _tilesX = 0, _tilesZ = 0, _maxTilePolygons = 0;
  std::vector<bool> _touched;
  std::vector<int> _tilePolygons;
  // The data each tile's Detour tile lies in when it was added in place (the cache's own, or
  // the one just built); null when Detour holds a copy of its own.
  std::vector<std::shared_ptr<TileCache::Data>> _inPlace;
  int _polygons = 0;
  // One heightfield the size of a tile with its border, refilled for every tile built.
  rcCompactHeightfield* _field = nullptr;
  std::shared_ptr<TileCache> _cache;
  TileCache::Key _key;  // reused from tile to tile
};

// Detour's data for one tile (tile 0, 0 for a graph in one piece) from Recast's polygons, each
// marked walkable; null when Detour refuses them. The caller owns the data (dtFree).
unsigned char* MakeDetourData(rcPolyMesh& polygons, const TileMesh::Settings& settings, int tileX, int tileY,
                              int& size);

}  // namespace engine
