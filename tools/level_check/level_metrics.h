// What a level's state graph says about it as a puzzle: how long the shortest solution is, how
// many detours it takes, how many ways there are to solve it, how easily it is ruined, how a
// naive and a random player fare, and one difficulty score made of these. Also what an
// unsolvable level never manages: cars that never reach home, spaces no car ever reaches.
#pragma once

#include "tools/level_check/state_graph.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Velmora::Tools {

struct LevelMetrics {
  bool solvable = false;
  bool proven = false;  // the whole state graph was explored and its replays agreed
  int cars = 0;
  int states = 0;
  int goalStates = 0;
  int minMoves = -1;
  int detours = -1;             // moves of the shortest solution beyond one per car away from home
  double optimalSolutions = 0;  // distinct shortest move sequences
  int firstMoves = 0;
  int deadEndFirstMoves = 0;     // first moves after which the level can no longer be completed
  double noWayBackShare = 0;     // share of the states from which it can no longer be completed
  int fatalMovesOnLine = 0;      // moves along the shortest solution that would ruin the level
  std::vector<int> branchSteps;  // steps of that line (1 = the first move) with more than one best move
  double naiveWinRate = 0;       // chance that a player who parks cars at home whenever possible wins
  double randomWinRate = 0;      // chance that a player tapping any allowed move wins
  double score = 0;
  std::vector<Move> solution;  // a shortest one
  std::vector<Main::ParkingNo> carsNeverHome;
  std::vector<Main::ParkingNo> spacesNeverReached;
};

LevelMetrics ComputeMetrics(const StateGraph& graph);

// The difficulty score from the figures (see docs/levels.md for the reasons behind the weights).
double DifficultyScore(int detours, double naiveWinRate, double randomWinRate, double noWayBackShare);

// The figures a stage file keeps ("metrics") and the level tests compare.
nlohmann::json ToJson(const LevelMetrics& metrics);
nlohmann::json MovesToJson(const std::vector<Move>& moves);

}  // namespace Velmora::Tools
