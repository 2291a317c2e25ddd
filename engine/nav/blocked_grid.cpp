// Covering cells with grown footprints, and counting the cover.
#include "engine/nav/blocked_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

BlockedGrid::BlockedGrid(int width, int height, Vec2 origin, float cellSize)
    : _width(width),
      _height(height),
      _origin(origin),
      _cellSize(cellSize),
      _cover(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

CellRuns BlockedGrid::Cover(const Footprint& footprint, float reach) const {
  CellRuns cells;
  const float cs = _cellSize;
  auto centre = [&](int x, int z) {
    return Vec2(_origin.x + (static_cast<float>(x) + 0.5f) * cs, _origin.y + (static_cast<float>(z) + 0.5f) * cs);
  };
  Vec2 low = footprint.Min() - Vec2(reach), high = footprint.Max() + Vec2(reach);
  int x0 = std::max(0, static_cast<int>(std::floor((low.x - _origin.x) / cs)));
  int x1 = std::min(_width - 1, static_cast<int>(std::floor((high.x - _origin.x) / cs)));
  int z0 = std::max(0, static_cast<int>(std::floor((low.y - _origin.y) / cs)));
  int z1 = std::min(_height - 1, static_cast<int>(std::floor((high.y - _origin.y) / cs)));
  for (int z = z0; z <= z1; ++z) {
    // The grown footprint is convex, so its cells in a row are one run: find both ends and
    // take everything between without testing it.
    int first = x0, last = x1;
    while (first <= x1 && !footprint.IsWithin(centre(first, z), reach)) ++first;
    if (first > x1) continue;
    while (last > first && !footprint.IsWithin(centre(last, z), reach)) --last;
    cells.runs.push_back({z, first, last});
  }
  return cells;
}

void BlockedGrid::Count(const CellRuns& cells, int delta, std::vector<CellRect>* flipped) {
  for (const CellRuns::Run& run : cells.runs) {
    uint32_t* row = _cover.data() + static_cast<ptrdiff_t>(run.z) * _width;
    int first = run.last + 1, last = run.first - 1;
    for (int x = run.first; x <= run.last; ++x) {
      const uint32_t before = row[x];
      row[x] = static_cast<uint32_t>(static_cast<int64_t>(before) + delta);
      if ((before == 0) != (row[x] == 0)) {
        first = std::min(first, x);
        last = x;
      }
    }
    if (flipped && first <= last) flipped->push_back({first, run.z, last, run.z});
  }
}

}  // namespace engine
