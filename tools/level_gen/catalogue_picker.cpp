// The picking rule: peaks first from the top of the pool, then the other places by rank.
#include "tools/level_gen/catalogue_picker.h"

#include "tools/level_gen/difficulty_curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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

  // The peaks: the hardest candidates that meet their place's ask, rising from peak to peak; a
  // peak whose ten began before `first` takes the easiest of them that still beats that ten.
  std::vector<int> peaks;
  for (int level = first; level <= last; ++level)
    if (IsPeak(level)) peaks.push_back(level);
  std::vector<size_t> top;
  for (size_t i = pool.size(); i-- > 0 && top.size() < peaks.size();)
    if (pool[i].detours >= DetoursAsked(peaks[top.size()])) top.push_back(i);
  std::reverse(top.begin(), top.end());
  for (size_t p = 0; p < peaks.size(); ++p) {
    if (p >= top.size()) {
      picked.problems.push_back(
          fmt::format("level {}: no candidate left with {} detours for a peak", peaks[p], DetoursAsked(peaks[p])));
      continue;
    }
    double floor = -1e9;
    for (int level = peaks[p] - 9; level < first; ++level)
      if (level >= 1 && level <= static_cast<int>(before.size()))
        floor = std::max(floor, before[static_cast<size_t>(level - 1)]);
    size_t choice = p;
    while (choice < top.size() && (used[top[choice]] || pool[top[choice]].score <= floor)) ++choice;
    if (choice == top.size()) {
      picked.problems.push_back(fmt::format("level {}: no candidate left harder than the levels before it", peaks[p]));
      continue;
    }
    if (choice != p) {
      std::swap(top[choice], top[p]);
      std::sort(top.begin() + static_cast<long>(p) + 1, top.end(),
                [&](size_t a, size_t b) { return pool[a].score < pool[b].score; });
    }
    used[top[p]] = true;
    picked.files[static_cast<size_t>(peaks[p] - first)] = pool[top[p]].file;
  }

  // The other places, spread evenly over what is left by rank, never easier than the place
  // before and never with fewer detours than the place asks.
  std::vector<int> places;
  for (int level = first; level <= last; ++level)
    if (!IsPeak(level)) places.push_back(level);
  std::vector<size_t> left;
  for (size_t i = 0; i < pool.size(); ++i)
    if (!used[i]) left.push_back(i);
  double floor = -1e9;
  for (size_t j = 0; j < places.size(); ++j) {
    int level = places[j];
    double target = places.size() > 1 ? static_cast<double>(j) * static_cast<double>(left.size() - 1) /
                                            static_cast<double>(places.size() - 1)
                                      : 0;
    size_t best = pool.size();
    double bestDistance = 1e18;
    for (size_t r = 0; r < left.size(); ++r) {
      const PoolLevel& c = pool[left[r]];
      if (used[left[r]] || c.detours < DetoursAsked(level) || c.score < floor) continue;
      double distance = std::abs(static_cast<double>(r) - target);
      if (distance < bestDistance) best = left[r], bestDistance = distance;
    }
    if (best == pool.size()) {
      picked.problems.push_back(
          fmt::format("level {}: no candidate left with {} detours at least as hard as the level before", level,
                      DetoursAsked(level)));
      continue;
    }
    used[best] = true;
    picked.files[static_cast<size_t>(level - first)] = pool[best].file;
    // Each ten climbs from its own start; the next ten may start lower again.
    floor = (level % 10 == 9) ? -1e9 : pool[best].score;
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
