// One generated lot put through the level checker's tests: it loads with the game's loader, lints
// clean, builds, and its whole state graph is explored; then the figures decide whether it is hard
// enough. Checks run in forked processes, several at a time, since the engine's world is one per
// process.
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
  int maxStates = 3000;  // a lot whose graph is larger is dropped: the catalogue's levels must be proven quickly
  float headingStep = 90;
  int minDetours = 1;
  LayoutLimits limits;
  std::filesystem::path scratch;  // where candidate files are written while they are checked
};

struct Candidate {
  uint64_t seed = 0;
  size_t order = 0;              // its place among the seeds checked together
  nlohmann::ordered_json stage;  // empty: the seed made no lot
  std::string rejected;          // why it was dropped, or empty when kept
  nlohmann::json metrics;        // the level checker's figures, as a stage file stores them
  std::vector<Move> solution;
  std::string signature;
  double seconds = 0;
};

// Checks the lots of these seeds, `jobs` at a time, and hands each answer to `done` as soon as it is
// known (in the order the checks end). A lot whose signature is in `known` is dropped before its
// search, and a kept lot's signature joins `known`: seeds are taken in order, so which of two alike
// lots is kept does not depend on how fast the checks run. `done` returns false to stop early.
void CheckCandidates(const std::vector<uint64_t>& seeds, const CheckOptions& options, int jobs,
                     std::set<std::string>& known, const std::function<bool(Candidate&)>& done);

}  // namespace Velmora::Tools
