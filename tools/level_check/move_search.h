// Breadth-first search over the orders in which a level's cars can be sent to its spaces. Every
// state is reached by replaying its moves on a freshly built stage, so each drive, refusal and
// road queue is the real one; the moves tried from a state are those the mover's own path search
// allows there. The search explores the whole state graph up to a cap, so besides the shortest
// solution it can tell which first moves leave the level unsolvable.
#pragma once

#include "tools/level_check/stage_session.h"

#include <string>
#include <vector>

namespace Velmora::Tools {

struct SearchLimits {
  int maxStates = 4000;  // states replayed before the search gives up
  int maxDepth = 24;     // moves in one line of play
};

struct FirstMove {
  enum class Verdict { Solvable, DeadEnd, Unknown } verdict = Verdict::Unknown;
  Move move;
  int movesToGoal = -1;  // after this move, when solvable
};

struct SearchReport {
  bool builds = false;             // the stage came to rest after it was built
  bool solvable = false;
  bool shortest = false;           // the solution is a shortest one (found breadth-first)
  bool exhausted = false;          // every reachable state was explored (no cap was hit)
  bool completeAtStart = false;
  std::vector<Move> solution;      // a shortest one, when solvable
  int states = 0;                  // distinct states explored
  int goalStates = 0;
  int hopelessStates = 0;          // explored states from which no goal can be reached, for certain
  int replayMismatches = 0;        // moves the path probe allowed but the replay refused
  std::vector<FirstMove> firstMoves;
  std::vector<std::string> problems;
};

SearchReport SearchMoves(StageSession& session, const SearchLimits& limits);

// When the breadth-first search runs out of states before it finds a solution: a guided search
// that expands first the states with the fewest cars away from home, to find some solution (not
// necessarily a shortest one) within its own budget of states. Fills the report's solution.
void SearchGuided(StageSession& session, const SearchLimits& limits, SearchReport& report);

}  // namespace Velmora::Tools
