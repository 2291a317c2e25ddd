// Covering cells with grown footprints, and counting the cover.
#include "engine/nav/blocked_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

BlockedGrid::BlockedGrid(int width, int height, Vec2 origin, float cellSize)
    : _width(width),
      _height(height),
      _origin(origin),
      _cellSize(cellSize),
      _cover(static_cast<size_t>(width) * static_cast<size_t>(height), 0),
      _words((width + 63) / 64),
      _blocked(static_cast<size_t>(_words) * static_cast<size_t>(height), 0) {}

uint64_t BlockedGrid::BlockedBits(int x, int z, int count) const {
  const uint64_t all = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  if (z < 0 || z >= _height || x >= _width || x + count <= 0) return all;
  const uint64_t* row = _blocked.data() + static_cast<size_t>(z) * static_cast<size_t>(_words);
  // The two words x's stretch spans; a word before the row reads as all blocked, and the cells
  // past its far end are set afterwards.
  auto word = [&](int w) { return w >= 0 && w < _words ? row[w] : ~uint64_t{0}; };
  const int first = x >= 0 ? x / 64 : -((-x + 63) / 64);
  const int shift = x - first * 64;
  uint64_t bits = word(first) >> shift;
  if (shift > 0) bits |= word(first + 1) << (64 - shift);
  bits &= all;
  const int past = _width - x;  // the first bit off the row's far end
  if (past < count) bits |= all & ~((uint64_t{1} << past) - 1);
  return bits;
}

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
  if (delta == 0) return;
  // A cell turns blocked when its count leaves 0 and open when it comes to 0.
  const auto opens = static_cast<uint32_t>(-delta);
  for (const CellRuns::Run& run : cells.runs) {
    uint32_t* row = _cover.data() + static_cast<ptrdiff_t>(run.z) * _width;
    uint64_t* bits = _blocked.data() + static_cast<ptrdiff_t>(run.z) * _words;
    int first = run.last + 1, last = run.first - 1;
    // A word of the bit row at a time: the cells that flip are gathered into one mask.
    for (int x = run.first; x <= run.last;) {
      const int word = x / 64, end = std::min(run.last, word * 64 + 63);
      uint64_t flips = 0;
#if defined(__SSE2__)
      // Four cells a step: a car's grown footprint is some thousand cells, counted in and out for
      // every search that lifts it.
      const __m128i none = _mm_setzero_si128(), freeing = _mm_set1_epi32(static_cast<int>(opens));
      const __m128i step = _mm_set1_epi32(delta);
      for (; x + 3 <= end; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i before = _mm_loadu_si128(at);
        const __m128i flip = _mm_or_si128(_mm_cmpeq_epi32(before, none), _mm_cmpeq_epi32(before, freeing));
        flips |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(flip))) << (x % 64);
        _mm_storeu_si128(at, _mm_add_epi32(before, step));
      }
#endif
      for (; x <= end; ++x) {
        const uint32_t before = row[x];
        flips |= static_cast<uint64_t>(before == 0 || before == opens) << (x % 64);
        row[x] = before + static_cast<uint32_t>(delta);
      }
      if (!flips) continue;
      bits[word] ^= flips;
      first = std::min(first, word * 64 + std::countr_zero(flips));
      last = word * 64 + 63 - std::countl_zero(flips);
    }
    if (flipped && first <= last) flipped->push_back({first, run.z, last, run.z});
  }
}

}  // namespace engine
