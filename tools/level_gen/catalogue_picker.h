// Choosing generated levels for the catalogue's places along the difficulty curve: the hardest
// candidates become the peaks (every tenth level, rising from ten to ten), the others climb within
// each ten, each half of it spread over the scores of the lots with just the detours it asks, so
// that every ten starts below the peak that ended the ten before and the tens rise.
#pragma once

#include <string>
#include <vector>

namespace Velmora::Tools {

struct PoolLevel {
  std::string file;
  int detours = 0;
  double score = 0;
  int cars = 0;
};

struct Picked {
  std::vector<std::string> files;     // for levels first, first + 1, ...
  std::vector<std::string> problems;  // places whose asks (detours, cars) no candidate could meet
};

// Levels first..last, chosen from the pool. `before` are the scores of the levels kept ahead of
// `first` (levels 1 .. first - 1): a peak must be harder than those of its ten too, and no level
// after the lessons easier than the first puzzle.
Picked PickLevels(std::vector<PoolLevel> pool, int first, int last, const std::vector<double>& before = {});

}  // namespace Velmora::Tools
