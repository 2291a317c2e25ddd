// The picking rule: peaks first from the top of the pool, then the other places from the bottom.
#include "tools/level_gen/catalogue_picker.h"

#include "tools/level_gen/difficulty_curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace Velmora::Tools {

Picked PickLevels(std::vector<PoolLevel> pool, int first, int last, const std::vector<double>& before) {
  std::sort(pool.begin(), pool.end(), [](const PoolLevel& a, const PoolLevel& b) {
    return std::tie(a.score, a.detours, a.file) < std::tie(b.score, b.detours, b.file);
  });
  Picked picked;
  picked.files.assign(static_cast<size_t>(std::max(0, last - first + 1)), "");
  std::vector<bool> used(pool.size(), false);

  // The peaks: the hardest candidates that meet their place's asks, rising from peak to peak (the
  // last peak takes the hardest of all); a peak whose ten began before `first` must also beat that
  // ten's levels.
  std::vector<int> peaks;
  for (int level = first; level <= last; ++level)
    if (IsPeak(level)) peaks.push_back(level);
  auto fits = [](const PoolLevel& c, int level) {
    return c.detours >= DetoursAsked(level) && c.cars >= CarsAsked(level);
  };
  double ceiling = 1e18;
  for (size_t p = peaks.size(); p-- > 0;) {
    double floor = -1e9;
    for (int level = peaks[p] - 9; level < first; ++level)
      if (level >= 1 && level <= static_cast<int>(before.size()))
        floor = std::max(floor, before[static_cast<size_t>(level - 1)]);
    size_t choice = pool.size();
    for (size_t i = pool.size(); i-- > 0 && choice == pool.size();)
      if (!used[i] && fits(pool[i], peaks[p]) && pool[i].score < ceiling && pool[i].score > floor) choice = i;
    if (choice == pool.size()) {
      picked.problems.push_back(fmt::format(
          "level {}: no candidate left with {} detours and {} cars for a peak, harder than its ten and easier than "
          "the peak after it",
          peaks[p], DetoursAsked(peaks[p]), CarsAsked(peaks[p])));
      continue;
    }
    used[choice] = true;
    ceiling = pool[choice].score;
    picked.files[static_cast<size_t>(peaks[p] - first)] = pool[choice].file;
  }

  // The other places, in order: the easiest candidate left that meets the place's asks, is at
  // least as hard as the place before in its ten and easier than the ten's peak. Each ten climbs;
  // a ten asking no more than the one before still starts above that ten's levels (the easier
  // candidates are used up), so the catalogue rises, and the hardest are left for the peaks.
  auto peakScore = [&](int peak) {
    if (peak < first || peak > last) return 1e18;
    const std::string& file = picked.files[static_cast<size_t>(peak - first)];
    for (const PoolLevel& c : pool)
      if (!file.empty() && c.file == file) return c.score;
    return 1e18;
  };
  // Below the peak of its ten, and the first of a ten below the peak before it too.
  auto ceilingOf = [&](int level) {
    int peak = (TenOf(level) + 1) * 10;
    return std::min(peakScore(peak), level % 10 == 1 ? peakScore(peak - 10) : 1e18);
  };
  // No level after the lessons below the first puzzle, however early in its ten.
  double lowest = -1e9;
  if (first > kFirstPuzzle && static_cast<int>(before.size()) >= kFirstPuzzle)
    lowest = before[static_cast<size_t>(kFirstPuzzle - 1)];
  double floor = lowest;
  for (int level = first; level <= last; ++level) {
    if (IsPeak(level)) {
      floor = lowest;  // the next ten may start lower again
      continue;
    }
    size_t best = pool.size();
    for (size_t i = 0; i < pool.size() && best == pool.size(); ++i)
      if (!used[i] && fits(pool[i], level) && pool[i].score >= floor && pool[i].score < ceilingOf(level)) best = i;
    if (best == pool.size()) {
      picked.problems.push_back(fmt::format(
          "level {}: no candidate left with {} detours and {} cars at least as hard as the level before (and the first "
          "puzzle) and easier than its peak",
          level, DetoursAsked(level), CarsAsked(level)));
      continue;
    }
    used[best] = true;
    picked.files[static_cast<size_t>(level - first)] = pool[best].file;
    floor = pool[best].score;
  }
  // Every peak above the rest of its ten, and the ten after it starting lower.
  auto score = [&](int level) -> std::optional<double> {
    if (level < first) {
      if (level >= 1 && level <= static_cast<int>(before.size())) return before[static_cast<size_t>(level - 1)];
      return std::nullopt;
    }
    if (level > last) return std::nullopt;
    const std::string& file = picked.files[static_cast<size_t>(level - first)];
    for (const PoolLevel& c : pool)
      if (c.file == file && !file.empty()) return c.score;
    return std::nullopt;
  };
  for (int peak : peaks) {
    auto top = score(peak);
    if (!top) continue;
    for (int level = peak - 9; level <= peak + 1; ++level)
      if (level != peak && score(level) && *score(level) >= *top)
        picked.problems.push_back(fmt::format("level {} is no easier than the peak {} ({:.1f} against {:.1f})", level,
                                              peak, *score(level), *top));
  }
  return picked;
}

}  // namespace Velmora::Tools
