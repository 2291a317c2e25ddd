// A row's stretch of blocked bits against the cells one at a time, as obstacles come and go:
// stretches that start before the row, end past it, straddle its words or fill a whole word.
#include "engine/nav/blocked_grid.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;

TEST(BlockedGridTest, BlockedBitsReadEveryCellAsItsCountSays) {
  const int width = 150, height = 7;  // three words a row, the last one part full
  BlockedGrid grid(width, height, {0, 0}, 1);
  std::mt19937 random(7);
  std::vector<CellRuns> added;
  auto cellBlocked = [&](int x, int z) { return x < 0 || z < 0 || x >= width || z >= height || grid.IsBlocked(x, z); };
  for (int step = 0; step < 60; ++step) {
    if (added.empty() || random() % 3 != 0) {
      CellRuns cells;
      for (int z = 0; z < height; ++z) {
        int first = static_cast<int>(random() % width);
        cells.runs.push_back({z, first, std::min(width - 1, first + static_cast<int>(random() % 70))});
      }
      grid.Add(cells);
      added.push_back(cells);
    } else {
      grid.Remove(added.back());
      added.pop_back();
    }
    for (int z = -1; z <= height; ++z)
      for (int x = -70; x < width + 5; x += 3)
        for (int count : {1, 20, 63, 64}) {
          uint64_t expected = 0;
          for (int i = 0; i < count; ++i)
            if (cellBlocked(x + i, z)) expected |= uint64_t{1} << i;
          ASSERT_EQ(grid.BlockedBits(x, z, count), expected) << "x " << x << ", z " << z << ", count " << count;
        }
  }
}
