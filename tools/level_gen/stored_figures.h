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

// Two lots with all of these figures equal play as the same puzzle, whatever their drawing: the
// same state graph, told apart only by a planter or a bay's place that no move depends on.
inline std::string FiguresFingerprint(const nlohmann::json& metrics) {
  std::string text;
  for (const char* f : {"cars", "minMoves", "detours", "states", "goalStates", "optimalSolutions", "firstMoves",
                        "deadEndFirstMoves", "fatalMovesOnLine", "score"})
    text += std::string(f) + "=" + (metrics.contains(f) ? metrics[f].dump() : "none") + " ";
  return text;
}

}  // namespace Velmora::Tools
