// The figures a stage file stores and the level tests hold it to: when a recomputed figure differs
// from the stored one, the level changed as a puzzle (a spare space, a moved planter) or the
// solver did, and either way the record must be looked at and rewritten.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Velmora::Tools {

// The figures that tell a level's difficulty, in the order they are reported.
inline const std::vector<std::string>& GuardedFigures() {
  static const std::vector<std::string> figures{"minMoves",          "detours", "optimalSolutions",
                                                "deadEndFirstMoves", "score",   "headingStep"};
  return figures;
}

// "detours: stored 2, now 1" for each guarded figure that is missing or differs.
inline std::vector<std::string> DriftedFigures(const nlohmann::json& stored, const nlohmann::json& now) {
  std::vector<std::string> drifted;
  for (const std::string& f : GuardedFigures())
    if (!stored.contains(f) || !now.contains(f) || stored[f] != now[f])
      drifted.push_back(f + ": stored " + (stored.contains(f) ? stored[f].dump() : "none") + ", now " +
                        (now.contains(f) ? now[f].dump() : "none"));
  return drifted;
}

}  // namespace Velmora::Tools
