// One generated lot put through the level checker's tests: it loads with the game's loader, lints
// clean, builds, and its whole state graph is explored; then the figures decide whether it is hard
// enough. A seed's lot is tried with many orders of its cars (see CarPlacements) and the hardest
// proven one is kept. Checks run in forked processes, several at a time, since the engine's world
// is one per process.
#pragma once

#include "tools/level_check/level_metrics.h"
#include "tools/level_gen/lot_layout.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::Tools {

struct CheckOptions {
  int maxStates = 3000;  // a start whose graph is larger is dropped: the catalogue's levels must be proven quickly
  float headingStep = 90;
  int minDetours = 1;
  int placements = 24;  // orders of the cars tried per lot (1: only the drawn one)
  LayoutLimits limits;
  std::filesystem::path scratch;  // where candidate files are written while they are checked
};

struct Candidate {
  uint64_t seed = 0;
  size_t order = 0;              // its place among the seeds checked together
  nlohmann::ordered_json stage;  // the kept start (or the drawn one); empty: the seed made no lot
  std::string rejected;          // why it was dropped, or empty when kept
  nlohmann::json metrics;        // the level checker's figures, as a stage file stores them
  std::vector<Move> solution;
  std::string signature;
  int starts = 0;      // orders of its cars whose state graphs were explored
  int proven = 0;      // of those, the proven and solvable ones
  int placement = 0;   // which of them was kept (0: the drawn one)
  double seconds = 0;  // the searches' time, all starts together
};

// The lot a seed draws: the generator's first draw from the seed's numbers that loads and lints
// clean (written to `scratchFile` to be read back). Empty, with the reason in `why`, when sixty
// draws make none.
nlohmann::ordered_json DrawCleanLot(uint64_t seed, const LayoutLimits& limits,
                                    const std::filesystem::path& scratchFile, std::string& why);

// Checks the lots of these seeds, `jobs` searches at a time, and hands each seed's answer to
// `done` in the order of the seeds, once all its starts are searched. The drawn start is searched
// first: when its graph outgrows `maxStates` the lot is dropped without trying other orders. A start whose signature is
// in `known` is dropped before its search, and every start tried joins `known`: seeds are taken in order, so which of
// two alike lots is kept does not depend on how fast the checks run. Of a seed's starts the one kept needs the most
// detours, then has the highest score, then comes first. `done` returns false to stop early.
void CheckCandidates(const std::vector<uint64_t>& seeds, const CheckOptions& options, int jobs,
                     std::set<std::string>& known, const std::function<bool(Candidate&)>& done);

}  // namespace Velmora::Tools
