// Breadth-first exploration of a level's states, layer by layer, with worker processes.
#include "tools/level_check/state_graph.h"

#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"
#include "tools/level_check/layer_expansion.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <unordered_set>

namespace Velmora::Tools {
namespace {

struct KeyHash {
  using is_transparent = void;
  const std::vector<StateNode>* nodes;
  size_t operator()(const StateKey& key) const {
    uint64_t h = 1469598103934665603ull;
    for (int v : key) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  size_t operator()(int node) const { return (*this)((*nodes)[static_cast<size_t>(node)].key); }
};

struct KeyEqual {
  using is_transparent = void;
  const std::vector<StateNode>* nodes;
  const StateKey& Of(int node) const { return (*nodes)[static_cast<size_t>(node)].key; }
  bool operator()(int a, int b) const { return a == b || Of(a) == Of(b); }
  bool operator()(const StateKey& key, int node) const { return key == Of(node); }
  bool operator()(int node, const StateKey& key) const { return key == Of(node); }
};

using NodeIndex = std::unordered_set<int, KeyHash, KeyEqual>;

int from0(const std::vector<int>& layer) { return layer.empty() ? 0 : layer.front(); }

}  // namespace

bool ReplayMoves(StageSession& session, const std::vector<Move>& moves, std::string& why) {
  if (!session.Reset()) {
    why = "the lot did not come to rest after it was built";
    return false;
  }
  for (const Move& move : moves) {
    MoveOutcome outcome = session.Play(move);
    if (outcome != MoveOutcome::Parked) {
      why = ToString(move) + " " + ToString(outcome) + " on replay";
      return false;
    }
  }
  return true;
}

std::vector<Move> StateGraph::PathTo(int node) const {
  std::vector<Move> path;
  for (int at = node; at > 0; at = nodes[static_cast<size_t>(at)].parent)
    path.push_back(nodes[static_cast<size_t>(at)].via);
  std::reverse(path.begin(), path.end());
  return path;
}

int StateGraph::Expanded() const {
  return static_cast<int>(std::count_if(nodes.begin(), nodes.end(), [](const StateNode& n) { return n.expanded; }));
}

StateGraph ExploreStates(std::shared_ptr<const engine::ObjectTemplate> stage, const ExploreOptions& options) {
  auto started = std::chrono::steady_clock::now();
  StateGraph graph;
  {
    // The start, measured in a session that is gone again before any worker is forked.
    StageSession session(stage);
    graph.builds = session.Reset();
    if (!graph.builds) {
      graph.problems.push_back("the lot did not come to rest after it was built");
      return graph;
    }
    for (auto* car : session.Cars()) graph.cars.push_back(car->GetParkingNo());
    for (auto* space : session.Spaces()) graph.spaces.push_back(space->GetParkingNo());
    StateNode root;
    root.snapshot = session.Capture();
    root.key = KeyOf(root.snapshot, options.headingStep);
    root.goal = session.IsCompleted();
    graph.nodes.push_back(std::move(root));
  }
  graph.workers = std::max(1, options.workers);
  // The states found so far by key: a set of node numbers, hashed and compared by their nodes'
  // keys, so each key is held once, in its node.
  NodeIndex index(1 << 10, KeyHash{&graph.nodes}, KeyEqual{&graph.nodes});
  index.insert(0);
  // The workers are forked now, while this process is small, and kept for every layer.
  LayerExpander expander(stage, graph.workers, options.verifyEvery, options.headingStep);
  std::vector<int> layer;
  if (!graph.nodes[0].goal) layer.push_back(0);
  bool capped = false;
  while (!layer.empty()) {
    std::vector<int> expandable;
    for (int n : layer) {
      if (graph.nodes[static_cast<size_t>(n)].depth >= options.maxDepth)
        capped = true;
      else
        expandable.push_back(n);
    }
    std::vector<int> nextLayer;
    auto workOf = [&](size_t i) {
      int n = expandable[i];
      return Work{graph.nodes[static_cast<size_t>(n)].snapshot, graph.PathTo(n)};
    };
    auto take = [&](size_t i, Expansion& e) {
      int from = expandable[i];
      graph.refusedProbes += e.refused;
      graph.derivedMoves += e.derived;
      graph.drivenMoves += e.driven;
      graph.moveChecks += e.checked;
      for (const std::vector<Move>& line : e.disagreed) {
        ++graph.moveMismatches;
        std::vector<Move> before = graph.PathTo(from);
        before.insert(before.end(), line.begin(), line.end() - 1);
        graph.problems.push_back("the worked-out end of " + ToString(line.back()) + " after " + ToString(before) +
                                 " is not where the real drive ends");
      }
      if (e.replayed) ++graph.restoreFallbacks;
      if (!e.reached) {
        graph.problems.push_back("the state after " + ToString(graph.PathTo(from)) + " could not be rebuilt");
        return;
      }
      bool dropped = false;
      for (Child& c : e.children) {
        StateKey key = KeyOf(c.snapshot, options.headingStep);
        auto it = index.find(key);
        int to = it == index.end() ? static_cast<int>(graph.nodes.size()) : *it;
        if (it == index.end()) {
          if (to >= options.maxStates) {
            capped = dropped = true;
            continue;
          }
          StateNode node;
          node.snapshot = std::move(c.snapshot);
          node.key = std::move(key);
          node.parent = from;
          node.via = c.move;
          node.depth = graph.nodes[static_cast<size_t>(from)].depth + 1;
          node.goal = c.goal;
          graph.nodes.push_back(std::move(node));
          index.insert(to);
          if (!c.goal) nextLayer.push_back(to);
        }
        graph.nodes[static_cast<size_t>(from)].next.push_back({c.move, to});
      }
      // A state with a move left out is not fully known: its dead ends stay unproven.
      graph.nodes[static_cast<size_t>(from)].expanded = !dropped;
    };
    expander.Expand(expandable.size(), workOf, take);
    if (options.progress)
      std::cerr << "  layer " << graph.nodes[static_cast<size_t>(from0(layer))].depth << ": " << layer.size()
                << " states expanded, " << graph.nodes.size() << " found, "
                << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
    layer = std::move(nextLayer);
  }
  graph.exhausted = !capped && graph.problems.empty();

  // Replays from the start: the first goal reached and an even sample of states must end where
  // their restored snapshots said.
  std::vector<int> checks;
  for (size_t i = 0; i < graph.nodes.size(); ++i)
    if (graph.nodes[i].goal) {
      checks.push_back(static_cast<int>(i));
      break;
    }
  int samples = std::min(options.verifySamples, static_cast<int>(graph.nodes.size()));
  for (int s = 1; s <= samples; ++s)
    checks.push_back(static_cast<int>(graph.nodes.size() * static_cast<size_t>(s) / (samples + 1)));
  StageSession session(stage);
  for (int n : checks) {
    ++graph.replayChecks;
    std::string why;
    if (!ReplayMoves(session, graph.PathTo(n), why) ||
        KeyOf(session.Capture(), options.headingStep) != graph.nodes[static_cast<size_t>(n)].key) {
      ++graph.replayMismatches;
      graph.problems.push_back("the replay of " + ToString(graph.PathTo(n)) + " did not end in the state found" +
                               (why.empty() ? "" : ": " + why));
    }
  }
  if (graph.replayMismatches) graph.exhausted = false;
  graph.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return graph;
}

}  // namespace Velmora::Tools
