// The picking rule: peaks first from the top of the pool, then the other places from the bottom.
#include "tools/level_gen/catalogue_picker.h"

#include "tools/level_gen/difficulty_curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace Velmora::Tools {

namespace {

// How much harder than the place before a place aims to be where its half has no target.
constexpr double kStep = 0.1;

// How far below the peak after it a peak aims to be.
constexpr double kPeakStep = 1.0;

bool Fits(const PoolLevel& c, int level) { return c.detours >= DetoursAsked(level) && c.cars >= CarsAsked(level); }

// The scores a half of a ten (its places asking the same detours, from `level` on) aims at: taking
// the easiest candidate each time leaves a run of near-equal scores wherever the pool holds many
// lots of one kind, so the half spreads evenly over the scores of the candidates with just the
// detours it asks (those with more are kept for the places asking more). Empty when those are too
// few to spread: the places then take the easiest left a step above the place before. `pool` is
// sorted by score.
std::vector<double> HalfTargets(const std::vector<PoolLevel>& pool, const std::vector<bool>& used, int level,
                                int last, double floor, double ceiling) {
  int end = level;
  while (end + 1 <= last && !IsPeak(end + 1) && DetoursAsked(end + 1) == DetoursAsked(level)) ++end;
  std::vector<double> own;
  for (size_t i = 0; i < pool.size(); ++i)
    if (!used[i] && Fits(pool[i], level) && pool[i].detours == DetoursAsked(level) && pool[i].score >= floor &&
        pool[i].score < ceiling)
      own.push_back(pool[i].score);
  size_t places = static_cast<size_t>(end - level + 1);
  std::vector<double> targets;
  if (own.size() < places) return targets;
  // Evenly over their scores rather than their ranks, so that a cluster of alike lots gives one place.
  for (size_t k = 0; k < places; ++k)
    targets.push_back(own.front() + (own.back() - own.front()) * static_cast<double>(k) / static_cast<double>(places));
  return targets;
}

}  // namespace

Picked PickLevels(std::vector<PoolLevel> pool, int first, int last, const std::vector<double>& before) {
  std::sort(pool.begin(), pool.end(), [](const PoolLevel& a, const PoolLevel& b) {
    return std::tie(a.score, a.detours, a.file) < std::tie(b.score, b.detours, b.file);
  });
  Picked picked;
  picked.files.assign(static_cast<size_t>(std::max(0, last - first + 1)), "");
  std::vector<bool> used(pool.size(), false);

  // The peaks: the hardest candidates that meet their place's asks, rising from peak to peak by a
  // point where the pool allows (the last peak takes the hardest of all); a peak whose ten began
  // before `first` must also beat that ten's levels.
  std::vector<int> peaks;
  for (int level = first; level <= last; ++level)
    if (IsPeak(level)) peaks.push_back(level);
  double ceiling = 1e18;
  for (size_t p = peaks.size(); p-- > 0;) {
    double floor = -1e9;
    for (int level = peaks[p] - 9; level < first; ++level)
      if (level >= 1 && level <= static_cast<int>(before.size()))
        floor = std::max(floor, before[static_cast<size_t>(level - 1)]);
    // A point below the peak after it where a lot fits there, else just below: with many lots of
    // the most detours, the hardest-first peaks came out level (within a tenth) ten after ten.
    size_t choice = pool.size();
    for (double below : {ceiling - kPeakStep, ceiling})
      for (size_t i = pool.size(); i-- > 0 && choice == pool.size();)
        if (!used[i] && Fits(pool[i], peaks[p]) && pool[i].score < below && pool[i].score > floor) choice = i;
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
  // least as hard as the place before in its ten and easier than the ten's peak, and reaches its
  // half's target for the place (see HalfTargets) where one is left that does. Each ten climbs;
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
  std::vector<double> targets;  // the scores the places of the current half aim at, easiest first
  int halfStart = first;
  for (int level = first; level <= last; ++level) {
    if (IsPeak(level)) {
      floor = lowest;  // the next ten may start lower again
      continue;
    }
    if (level == first || IsPeak(level - 1) || DetoursAsked(level) != DetoursAsked(level - 1)) {
      halfStart = level;
      targets = HalfTargets(pool, used, level, last, floor, ceilingOf(level));
    }
    // A lot with just the detours asked at the half's target, else one a little harder than the
    // place before, else any lot a little harder, else any as hard.
    size_t place = static_cast<size_t>(level - halfStart);
    std::vector<std::pair<double, bool>> aims{{floor + kStep, true}, {floor + kStep, false}, {floor, false}};
    if (place < targets.size()) aims.insert(aims.begin(), {std::max(floor, targets[place]), true});
    size_t best = pool.size();
    for (auto [aim, justAsked] : aims)
      for (size_t i = 0; i < pool.size() && best == pool.size(); ++i)
        if (!used[i] && Fits(pool[i], level) && (!justAsked || pool[i].detours == DetoursAsked(level)) &&
            pool[i].score >= aim && pool[i].score < ceilingOf(level))
          best = i;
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
