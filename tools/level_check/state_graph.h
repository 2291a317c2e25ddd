// The whole graph of lots a level can reach: every state (a lot at rest, keyed by where and how
// each car stands) and every move the game allows from it, found breadth-first. A state's moves
// are the mover's own search on the real navigation graph, with the cars of one built stage set
// where the state says; where each move ends is worked out from its path (see SuccessorModel),
// and only the moves that cannot be worked out for certain are played through the real mover and
// roads, on a stage restored to the state. Every so many worked-out moves are driven as well, and
// replays from the start verify the solution and a sample of states; any disagreement leaves the
// graph unproven. The breadth-first layers are expanded in parallel by worker processes, each
// with its own world (the engine's current world is one per process).
#pragma once

#include "tools/level_check/stage_session.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Velmora::Tools {

struct ExploreOptions {
  int maxStates = 400000;  // states before the search gives up (the graph is then not proven)
  int maxDepth = 40;       // moves in one line of play
  int workers = 1;         // processes expanding each breadth-first layer
  int verifySamples = 24;  // states replayed from the start to check their restored snapshots
  int verifyEvery = 200;   // of the moves whose end is worked out, every so many is also driven (0: none)
  float headingStep = 1;   // degrees a car's heading is rounded to in the state key (see KeyOf)
  bool progress = false;   // a line on standard error per breadth-first layer
};

struct StateEdge {
  Move move;
  int to = -1;
};

struct StateNode {
  std::vector<StateEdge> next;
  int parent = -1;  // the breadth-first tree: how the state was first reached
  Move via;
  int depth = 0;
  bool goal = false;
  bool expanded = false;
};

struct StateGraph {
  bool builds = false;                        // the lot came to rest after it was built
  bool exhausted = false;                     // every reachable state was expanded: dead ends and counts are proven
  std::vector<StateNode> nodes;               // node 0 is the start
  // Every node's key (KeyOf its snapshot), one after another: node n's from keyStarts[n] to
  // keyStarts[n + 1]. One flat list costs a fraction of a list per node, and a look-up reads one.
  std::vector<int> keys;
  std::vector<size_t> keyStarts{0};
  // Every node's snapshot, as a number per car: node n's car c stands as
  // poses[c][poseOf[n * cars.size() + c]]. A car stands in few distinct poses over the whole graph
  // (in one of the spaces facing one of two ways, at a place in its queue), so a node keeps a
  // number per car rather than its poses: a tenth of the memory on a large graph.
  std::vector<std::vector<CarPose>> poses;
  std::vector<uint32_t> poseOf;
  std::vector<Main::ParkingNo> cars, spaces;  // numbers by index
  int refusedProbes = 0;                      // drives the path probe allowed but the mover refused
  int restoreFallbacks = 0;                   // states whose snapshot did not restore and were replayed instead
  int replayChecks = 0;                       // states replayed from the start to verify them
  int replayMismatches = 0;                   // of those, ended in another state
  int derivedMoves = 0;                       // moves whose end was worked out from the posed lot
  int drivenMoves = 0;                        // moves played through the real mover and roads
  int moveChecks = 0;                         // worked-out moves also driven, as a check
  int moveMismatches = 0;                     // of those, ended elsewhere
  std::vector<std::string> problems;
  double seconds = 0;
  int workers = 1;  // processes that expanded the layers

  std::span<const int> Key(int node) const {
    const auto n = static_cast<size_t>(node);
    return {keys.data() + keyStarts[n], keyStarts[n + 1] - keyStarts[n]};
  }
  const CarPose& PoseOf(int node, size_t car) const {
    return poses[car][poseOf[static_cast<size_t>(node) * cars.size() + car]];
  }
  Snapshot SnapshotOf(int node) const;
  std::vector<Move> PathTo(int node) const;
  int Expanded() const;
};

StateGraph ExploreStates(std::shared_ptr<const engine::ObjectTemplate> stage, const ExploreOptions& options);

// Replays the moves from a freshly built stage; the state they end in, or none (with the
// reason) when a move is not parked.
bool ReplayMoves(StageSession& session, const std::vector<Move>& moves, std::string& why);

}  // namespace Velmora::Tools
