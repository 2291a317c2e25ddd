// Breadth-first exploration of a level's states, layer by layer, with worker processes.
#include "tools/level_check/state_graph.h"

#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"
#include "tools/level_check/layer_expansion.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <span>

namespace Velmora::Tools {
namespace {

uint32_t HashOf(std::span<const int> key) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ key.size();
  for (int v : key) {
    h = (h ^ static_cast<uint32_t>(v)) * 0xff51afd7ed558ccdull;
    h ^= h >> 31;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The states found, by key: open addressing over (hash, node) slots, the keys themselves in the
// graph's flat list. A graph of millions of states looks up several keys for each: a look-up
// reads one slot or a few side by side, and a key only where its hash matches.
class StateIndex {
 public:
  explicit StateIndex(const StateGraph& graph) : _graph(graph), _slots(size_t{1} << 12), _mask(_slots.size() - 1) {}

  // The node with this key, or -1.
  int Find(std::span<const int> key, uint32_t hash) const {
    for (size_t at = Start(hash);; at = (at + 1) & _mask) {
      const Slot& slot = _slots[at];
      if (slot.node < 0) return -1;
      if (slot.hash == hash && std::ranges::equal(_graph.Key(slot.node), key)) return slot.node;
    }
  }
  // Asks the memory for the slot a look-up of this hash starts at: looking up a layer's children
  // waits mostly on those slots, and asking for several at once overlaps the waits.
  void Prefetch(uint32_t hash) const { __builtin_prefetch(&_slots[Start(hash)]); }
  // A node whose key is not in yet.
  void Insert(int node, uint32_t hash) {
    if ((_count + 1) * 10 > _slots.size() * 7) Grow();
    Place({hash, node});
    ++_count;
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    int32_t node = -1;
  };
  size_t Start(uint32_t hash) const { return (static_cast<size_t>(hash) * 0x9e3779b97f4a7c15ull >> 20) & _mask; }
  void Place(Slot slot) {
    size_t at = Start(slot.hash);
    while (_slots[at].node >= 0) at = (at + 1) & _mask;
    _slots[at] = slot;
  }
  void Grow() {
    std::vector<Slot> old(_slots.size() * 2);
    old.swap(_slots);
    _mask = _slots.size() - 1;
    for (const Slot& slot : old)
      if (slot.node >= 0) Place(slot);
  }

  const StateGraph& _graph;
  std::vector<Slot> _slots;
  size_t _mask;
  size_t _count = 0;
};

// The numbers of the poses the graph's nodes stand in, one table per car: a pose is looked up
// by its exact bits, so a snapshot read back is the one found, to the last bit.
class PoseBook {
 public:
  explicit PoseBook(StateGraph& graph) : _graph(graph), _numbers(graph.cars.size()) {
    _graph.poses.assign(graph.cars.size(), {});
  }
  // Adds a node's snapshot, one pose per car.
  void Add(const Snapshot& snapshot) {
    for (size_t c = 0; c < _numbers.size(); ++c) {
      Bits bits;
      static_assert(sizeof(CarPose) == sizeof(Bits));
      std::memcpy(bits.data(), &snapshot[c], sizeof(Bits));
      auto [it, added] = _numbers[c].try_emplace(bits, static_cast<uint32_t>(_graph.poses[c].size()));
      if (added) _graph.poses[c].push_back(snapshot[c]);
      _graph.poseOf.push_back(it->second);
    }
  }

 private:
  using Bits = std::array<uint32_t, sizeof(CarPose) / sizeof(uint32_t)>;
  struct Hash {
    size_t operator()(const Bits& bits) const {
      uint64_t h = 0;
      for (uint32_t word : bits) h = (h ^ word) * 0x9e3779b97f4a7c15ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  StateGraph& _graph;
  std::vector<std::unordered_map<Bits, uint32_t, Hash>> _numbers;
};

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

Snapshot StateGraph::SnapshotOf(int node) const {
  Snapshot snapshot;
  snapshot.reserve(cars.size());
  for (size_t c = 0; c < cars.size(); ++c) snapshot.push_back(PoseOf(node, c));
  return snapshot;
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
  std::optional<PoseBook> book;  // once the cars are known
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
    const Snapshot start = session.Capture();
    book.emplace(graph);
    book->Add(start);
    StateKey key = KeyOf(start, options.headingStep);
    graph.keys.insert(graph.keys.end(), key.begin(), key.end());
    graph.keyStarts.push_back(graph.keys.size());
    root.goal = session.IsCompleted();
    graph.nodes.push_back(std::move(root));
  }
  // Room for the states the search may find, asked for once: the memory is only taken as it is
  // used, and a list grown by doubling would hold three times its size while it moves.
  {
    const auto expected = static_cast<size_t>(std::clamp(options.maxStates, 1, 1 << 25));
    graph.nodes.reserve(expected);
    graph.keyStarts.reserve(expected + 1);
    graph.keys.reserve(expected * 4 * graph.cars.size());
    graph.poseOf.reserve(expected * graph.cars.size());
  }
  graph.workers = std::max(1, options.workers);
  StateIndex index(graph);
  index.Insert(0, HashOf(graph.Key(0)));
  // The workers are forked now, while this process is small, and kept for every layer.
  LayerExpander expander(stage, graph.workers, options.verifyEvery, options.headingStep);
  std::vector<int> layer;
  if (!graph.nodes[0].goal) layer.push_back(0);
  std::vector<uint32_t> hashes;  // of one expansion's children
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
    auto workOf = [&](size_t i, Work& work) {
      const int n = expandable[i];
      work.snapshot.clear();
      for (size_t c = 0; c < graph.cars.size(); ++c) work.snapshot.push_back(graph.PoseOf(n, c));
      work.path.clear();
      for (int at = n; at > 0; at = graph.nodes[static_cast<size_t>(at)].parent)
        work.path.push_back(graph.nodes[static_cast<size_t>(at)].via);
      std::reverse(work.path.begin(), work.path.end());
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
      graph.nodes[static_cast<size_t>(from)].next.reserve(e.children.size());
      hashes.clear();
      for (const Child& c : e.children) {
        hashes.push_back(HashOf(c.key));
        index.Prefetch(hashes.back());
      }
      for (size_t k = 0; k < e.children.size(); ++k) {
        Child& c = e.children[k];
        const uint32_t hash = hashes[k];
        int to = index.Find(c.key, hash);
        if (to < 0) {
          to = static_cast<int>(graph.nodes.size());
          if (to >= options.maxStates) {
            capped = dropped = true;
            continue;
          }
          if (c.snapshot.size() != graph.cars.size()) throw std::runtime_error("a state of the wrong number of cars");
          StateNode node;
          book->Add(c.snapshot);
          graph.keys.insert(graph.keys.end(), c.key.begin(), c.key.end());
          graph.keyStarts.push_back(graph.keys.size());
          node.parent = from;
          node.via = c.move;
          node.depth = graph.nodes[static_cast<size_t>(from)].depth + 1;
          node.goal = c.goal;
          graph.nodes.push_back(std::move(node));
          index.Insert(to, hash);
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
        !std::ranges::equal(KeyOf(session.Capture(), options.headingStep), graph.Key(n))) {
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
