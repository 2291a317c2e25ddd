// Expanding the states of one breadth-first layer: each state's moves and the states they lead
// to, on a stage kept from state to state. With several workers the states go out in small
// batches to worker processes forked once for the whole search (the engine's current world is
// one per process), each with its own stage, tile cache and learnt queue rolls kept for every
// layer; an idle worker gets the next batch, and the answers are handed back in the states' order.
#pragma once

#include "tools/level_check/stage_session.h"
#include "tools/level_check/successor_model.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Velmora::Tools {

struct Child {
  Move move;
  Snapshot snapshot;
  StateKey key;  // KeyOf(snapshot) at the search's heading step, worked out where the expansion is
  bool goal = false;
};

// What expanding one state found.
struct Expansion {
  bool reached = false;  // the moves were listed, and every real drive could start from the state
  bool replayed = false;
  int refused = 0;
  int derived = 0, driven = 0;  // moves whose outcome was worked out, and those played for real
  // Derived moves whose real drive (a check) ended elsewhere, each with the checked moves that
  // led to it from the state (a chain of checks).
  std::vector<std::vector<Move>> disagreed;
  int checked = 0;
  std::vector<Child> children;
  std::vector<std::pair<RollKey, std::vector<CarPose>>> learnt;  // queue rolls seen in real drives
};

// A state to expand, and the moves from the start that reach it (replayed only when the
// snapshot cannot be restored).
struct Work {
  Snapshot snapshot;
  std::vector<Move> path;
};

class LayerExpander {
 public:
  // `workers` <= 1 expands in this process. Fork it before the search's own memory grows: each
  // worker starts as a copy of this process.
  LayerExpander(std::shared_ptr<const engine::ObjectTemplate> stage, int workers, int verifyEvery, float headingStep);
  ~LayerExpander();
  LayerExpander(const LayerExpander&) = delete;
  LayerExpander& operator=(const LayerExpander&) = delete;

  // Expands `count` states: `workOf(i, work)` fills in state i when it is sent out, `take(i, e)`
  // gets its expansion, in order of i (`e` may be emptied once it returns). Throws when a worker
  // fails.
  void Expand(size_t count, const std::function<void(size_t, Work&)>& workOf,
              const std::function<void(size_t, Expansion&)>& take);

  struct Local;  // the stage and model one process expands on

 private:
  struct Worker {
    int pid = -1;
    int socket = -1;
    size_t rollsSent = 0;  // of _rolls
    // The batches sent and not answered yet, oldest first: the worker answers them in order.
    std::deque<size_t> batches;
  };
  std::unique_ptr<Local> _local;
  std::vector<Worker> _workers;
  // Every queue roll learnt so far, in the order learnt: each worker is sent those it lacks.
  std::vector<std::pair<RollKey, std::vector<CarPose>>> _rolls;
  std::vector<std::vector<Expansion>> _spare;  // answers' lists handed on, kept for their room
};

}  // namespace Velmora::Tools
