// The cells of a navigation grid that an agent's centre may not stand on. Each cell counts the
// grown obstacle footprints covering it, so adding or taking away one obstacle touches only its
// own cells and leaves every other obstacle's cells exactly as they were. Beside the counts the
// grid keeps one bit per cell, set where it is blocked, so a stretch of a row reads as a word.
#pragma once

#include "engine/core/math.h"
#include "engine/nav/footprint.h"

#include <cstdint>
#include <vector>

namespace engine {

// A rectangle of cells, both corners included; empty when a maximum is below its minimum.
struct CellRect {
  int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  bool Empty() const { return x1 < x0 || z1 < z0; }
};

// The cells one obstacle covers, one run per row: a grown convex footprint meets a row in one
// stretch of cells.
struct CellRuns {
  struct Run {
    int z, first, last;
  };
  std::vector<Run> runs;
};

class BlockedGrid {
 public:
  BlockedGrid() = default;
  // `origin`: the (x, z) corner of cell (0, 0).
  BlockedGrid(int width, int height, Vec2 origin, float cellSize);

  int Width() const { return _width; }
  int Height() const { return _height; }
  // The cells whose centre lies within `reach` of the footprint.
  CellRuns Cover(const Footprint& footprint, float reach) const;
  // Count the cells in or out; `flipped`, if given, gets row by row the stretch of cells that
  // turned blocked or open (a cell another obstacle still covers does not change).
  void Add(const CellRuns& cells, std::vector<CellRect>* flipped = nullptr) { Count(cells, 1, flipped); }
  void Remove(const CellRuns& cells, std::vector<CellRect>* flipped = nullptr) { Count(cells, -1, flipped); }
  bool IsBlocked(int x, int z) const { return _cover[static_cast<size_t>(z) * static_cast<size_t>(_width) + x] != 0; }
  // Row z's cover counts, Width() of them: a cell is blocked where its count is not 0.
  const uint32_t* Row(int z) const { return _cover.data() + static_cast<size_t>(z) * static_cast<size_t>(_width); }
  // The cells x, x + 1, ... x + count - 1 of row z (count <= 64) as bits 0 to count - 1, set where
  // a cell is blocked; cells off the grid (x may be negative) read as blocked.
  uint64_t BlockedBits(int x, int z, int count) const;

 private:
  void Count(const CellRuns& cells, int delta, std::vector<CellRect>* flipped);

  int _width = 0, _height = 0;
  Vec2 _origin{0};
  float _cellSize = 1;
  std::vector<uint32_t> _cover;
  // Row by row, _words words a row: bit x % 64 of word x / 64 is cell x.
  int _words = 0;
  std::vector<uint64_t> _blocked;
};

}  // namespace engine
