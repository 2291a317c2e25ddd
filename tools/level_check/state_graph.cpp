// Breadth-first exploration of a level's states, layer by layer, with worker processes.
#include "tools/level_check/state_graph.h"

#include "engine/nav/tile_cache.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"
#include "tools/level_check/successor_model.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace Velmora::Tools {
namespace {

// Each worker keeps the navigation tiles it built: a state moves a car or two, and lifting a car
// off the graph for its search and putting it back rebuilds tiles it has seen before.
constexpr size_t kTileCacheBytes = size_t{256} << 20;
// Checks driven one after another on one restored stage (see ChainChecks).
constexpr int kChecksPerStage = 4;

struct Child {
  Move move;
  Snapshot snapshot;  // empty when the state was known already
  bool goal = false;
  int known = -1;  // the node of a state found in an earlier layer
};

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

// What expanding one state found.
struct Expansion {
  bool reached = false;  // the moves were listed, and every real drive could start from the state
  bool replayed = false;
  int refused = 0;
  int derived = 0, driven = 0;  // moves whose outcome was worked out, and those played for real
  // Derived moves whose real drive (a check) ended elsewhere, each with the checked moves that
  // led to it from the state (a chain of checks, see ChainChecks).
  std::vector<std::vector<Move>> disagreed;
  int checked = 0;
  std::vector<Child> children;
  std::vector<std::pair<RollKey, std::vector<CarPose>>> learnt;  // queue rolls seen in real drives
};

struct Work {
  const Snapshot* snapshot;
  std::vector<Move> path;
  float headingStep;
};

// What one worker keeps from state to state: its session, the model on it, and how many derived
// moves it has worked out (every so many is also driven, as a check).
struct Expander {
  StageSession& session;
  SuccessorModel& model;
  int verifyEvery;
  int sinceCheck = 0;
  size_t chainPick = 0;  // turns which move a chained check takes
};

// A checked drive leaves the real stage at rest in the lot it reached, as real play leaves it.
// More checks follow from there without rebuilding the stage (which costs several times the drive):
// each link works a move out from that lot, as for any state, and drives it on the same stage.
// Every link counts as one of the checks due, so the share of moves checked stays the same.
void ChainChecks(Expander& x, Expansion& e, Snapshot at, std::vector<Move> line) {
  StageSession& session = x.session;
  for (int link = 1; link < kChecksPerStage; ++link) {
    std::vector<LegalMove> legal = x.model.LegalMoves(at);
    std::optional<MovePlan> plan;
    Move move;
    for (size_t k = 0; k < legal.size() && !plan; ++k) {
      const LegalMove& l = legal[(x.chainPick + k) % legal.size()];
      MovePlan p = x.model.Plan(at, l);
      if (p.kind != MovePlan::Kind::Derived) continue;
      plan = std::move(p);
      move = {session.Cars()[static_cast<size_t>(l.car)]->GetParkingNo(),
              session.Spaces()[static_cast<size_t>(l.space)]->GetParkingNo()};
    }
    ++x.chainPick;
    if (!plan) return;
    line.push_back(move);
    MoveOutcome outcome = session.Play(move);
    ++e.checked;
    x.sinceCheck -= x.verifyEvery;
    Snapshot after = outcome == MoveOutcome::Parked ? session.Capture() : Snapshot{};
    if (outcome != MoveOutcome::Parked || session.IsCompleted() != plan->goal || KeyOf(after) != KeyOf(plan->result)) {
      e.disagreed.push_back(line);
      return;
    }
    if (plan->goal) return;  // the level is complete: no move is left to check
    at = std::move(after);
  }
}

Expansion Expand(Expander& x, const Work& work) {
  Expansion e;
  StageSession& session = x.session;
  // The real stage is only set up for a real drive, and then anew before each one.
  auto reach = [&] {
    if (session.Restore(*work.snapshot)) return true;
    std::string why;
    e.replayed = true;
    return ReplayMoves(session, work.path, why) &&
           KeyOf(session.Capture(), work.headingStep) == KeyOf(*work.snapshot, work.headingStep);
  };
  auto drive = [&](const Move& move, Snapshot& after, bool& goal) {
    if (!reach()) return MoveOutcome::Unknown;
    MoveOutcome outcome = session.Play(move);
    if (outcome == MoveOutcome::Parked) {
      after = session.Capture();
      goal = session.IsCompleted();
    }
    return outcome;
  };
  e.reached = true;
  for (const LegalMove& legal : x.model.LegalMoves(*work.snapshot)) {
    Move move{session.Cars()[static_cast<size_t>(legal.car)]->GetParkingNo(),
              session.Spaces()[static_cast<size_t>(legal.space)]->GetParkingNo()};
    MovePlan plan = x.model.Plan(*work.snapshot, legal);
    bool derived = plan.kind == MovePlan::Kind::Derived;
    bool check = derived && x.verifyEvery > 0 && ++x.sinceCheck >= x.verifyEvery;
    ++(derived ? e.derived : e.driven);
    if (derived && !check) {
      e.children.push_back({move, std::move(plan.result), plan.goal});
      continue;
    }
    if (check) x.sinceCheck = 0;
    Snapshot after;
    bool goal = false;
    MoveOutcome outcome = drive(move, after, goal);
    if (outcome == MoveOutcome::Unknown) {
      e.reached = false;
      return e;
    }
    if (derived) {
      ++e.checked;
      if (outcome != MoveOutcome::Parked || goal != plan.goal || KeyOf(after) != KeyOf(plan.result))
        e.disagreed.push_back({move});
      else if (!goal)
        ChainChecks(x, e, after, {move});
      e.children.push_back({move, std::move(plan.result), plan.goal});
      continue;
    }
    if (outcome != MoveOutcome::Parked) {
      ++e.refused;
      continue;
    }
    if (plan.kind == MovePlan::Kind::Learnable) {
      x.model.Learn(plan, after);
      for (const MovePlan::Roll& roll : plan.rolls) e.learnt.emplace_back(roll.key, x.model.Memo().at(roll.key));
    }
    e.children.push_back({move, std::move(after), goal});
  }
  return e;
}

// The workers' answers travel through pipes as flat bytes.
class Bytes {
 public:
  template <class T>
  void Put(const T& value) {
    const char* p = reinterpret_cast<const char*>(&value);
    _data.insert(_data.end(), p, p + sizeof(T));
  }
  template <class T>
  T Get() {
    if (_at + sizeof(T) > _data.size()) throw std::runtime_error("a worker's answer was cut short");
    T value;
    std::memcpy(&value, _data.data() + _at, sizeof(T));
    _at += sizeof(T);
    return value;
  }
  template <class T>
  void PutList(const std::vector<T>& values) {
    Put<int32_t>(static_cast<int32_t>(values.size()));
    for (const T& value : values) Put(value);
  }
  template <class T>
  std::vector<T> GetList() {
    auto count = Get<int32_t>();
    if (count < 0) throw std::runtime_error("a worker's answer is garbled");
    std::vector<T> values;
    for (int32_t i = 0; i < count; ++i) values.push_back(Get<T>());
    return values;
  }
  std::vector<char>& Data() { return _data; }

 private:
  std::vector<char> _data;
  size_t _at = 0;
};

void Write(Bytes& out, const Expansion& e) {
  out.Put<int8_t>(e.reached);
  out.Put<int8_t>(e.replayed);
  out.Put<int32_t>(e.refused);
  out.Put<int32_t>(e.derived);
  out.Put<int32_t>(e.driven);
  out.Put<int32_t>(e.checked);
  out.Put<int32_t>(static_cast<int32_t>(e.disagreed.size()));
  for (const std::vector<Move>& line : e.disagreed) out.PutList(line);
  out.Put<int32_t>(static_cast<int32_t>(e.children.size()));
  for (const Child& c : e.children) {
    out.Put(c.move);
    out.Put<int8_t>(c.goal);
    out.Put<int32_t>(c.known);
    if (c.known < 0) out.PutList(c.snapshot);
  }
  out.Put<int32_t>(static_cast<int32_t>(e.learnt.size()));
  for (const auto& [key, poses] : e.learnt) {
    out.PutList(key);
    out.PutList(poses);
  }
}

Expansion Read(Bytes& in) {
  Expansion e;
  e.reached = in.Get<int8_t>();
  e.replayed = in.Get<int8_t>();
  e.refused = in.Get<int32_t>();
  e.derived = in.Get<int32_t>();
  e.driven = in.Get<int32_t>();
  e.checked = in.Get<int32_t>();
  for (int32_t i = 0, n = in.Get<int32_t>(); i < n; ++i) e.disagreed.push_back(in.GetList<Move>());
  int32_t children = in.Get<int32_t>();
  for (int32_t i = 0; i < children; ++i) {
    Child c;
    c.move = in.Get<Move>();
    c.goal = in.Get<int8_t>();
    c.known = in.Get<int32_t>();
    if (c.known < 0) c.snapshot = in.GetList<CarPose>();
    e.children.push_back(std::move(c));
  }
  int32_t learnt = in.Get<int32_t>();
  for (int32_t i = 0; i < learnt; ++i) {
    RollKey key = in.GetList<int>();
    e.learnt.emplace_back(std::move(key), in.GetList<CarPose>());
  }
  return e;
}

// Items first, first + step, first + 2 step, ... of the layer.
std::vector<Expansion> ExpandInProcess(std::shared_ptr<const engine::ObjectTemplate> stage,
                                       const std::vector<Work>& work, size_t first, size_t step, const RollMemo& memo,
                                       int verifyEvery, const NodeIndex& known) {
  StageSession session(stage);
  session.UseTileCache(std::make_shared<engine::TileCache>(kTileCacheBytes));
  std::vector<Expansion> out;
  if (!session.Reset()) {
    out.resize((work.size() - first + step - 1) / step);
    return out;
  }
  SuccessorModel model(session);
  model.Memo() = memo;
  // Checks are spread over the workers: each starts its count at another place.
  Expander expander{session, model, verifyEvery, static_cast<int>(first) % std::max(1, verifyEvery)};
  for (size_t i = first; i < work.size(); i += step) {
    out.push_back(Expand(expander, work[i]));
    // A state found in an earlier layer goes back as its node's number alone: the most of them,
    // and the search's own process then neither reads their poses nor looks them up.
    for (Child& c : out.back().children) {
      auto it = known.find(KeyOf(c.snapshot, work[i].headingStep));
      if (it == known.end()) continue;
      c.known = *it;
      c.snapshot = {};
    }
  }
  return out;
}

// One layer, dealt out to forked workers like cards (neighbouring states cost alike, so each
// worker gets a fair share). The workers see the layer in their copy of this process's memory
// and answer through a pipe each.
std::vector<Expansion> ExpandLayer(std::shared_ptr<const engine::ObjectTemplate> stage, const std::vector<Work>& work,
                                   int workers, const RollMemo& memo, int verifyEvery, const NodeIndex& known) {
  size_t count = std::min(work.size(), static_cast<size_t>(std::max(1, workers)));
  if (count <= 1 || work.size() < 8) return ExpandInProcess(stage, work, 0, 1, memo, verifyEvery, known);
  struct Worker {
    pid_t pid;
    int fd;
  };
  std::vector<Worker> running;
  for (size_t w = 0; w < count; ++w) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("cannot open a pipe to a worker");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a worker process");
    if (pid == 0) {
      close(fds[0]);
      Bytes out;
      for (const Expansion& e : ExpandInProcess(stage, work, w, count, memo, verifyEvery, known)) Write(out, e);
      const char* p = out.Data().data();
      size_t left = out.Data().size();
      while (left > 0) {
        ssize_t n = write(fds[1], p, left);
        if (n <= 0) _exit(1);
        p += n;
        left -= static_cast<size_t>(n);
      }
      close(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    running.push_back({pid, fds[0]});
  }
  std::vector<Expansion> all(work.size());
  bool failed = false;
  for (size_t w = 0; w < running.size(); ++w) {
    Bytes in;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = read(running[w].fd, buffer, sizeof buffer)) > 0) in.Data().insert(in.Data().end(), buffer, buffer + n);
    close(running[w].fd);
    int status = 0;
    waitpid(running[w].pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    for (size_t i = w; i < work.size() && !failed; i += count) all[i] = Read(in);
  }
  if (failed) throw std::runtime_error("a worker process failed");
  return all;
}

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
  RollMemo memo;  // queue rolls learnt so far, handed to each layer's workers
  std::vector<int> layer;
  if (!graph.nodes[0].goal) layer.push_back(0);
  bool capped = false;
  while (!layer.empty()) {
    std::vector<Work> work;
    std::vector<int> expandable;
    for (int n : layer) {
      if (graph.nodes[static_cast<size_t>(n)].depth >= options.maxDepth) {
        capped = true;
        continue;
      }
      expandable.push_back(n);
      work.push_back({&graph.nodes[static_cast<size_t>(n)].snapshot, graph.PathTo(n), options.headingStep});
    }
    std::vector<Expansion> found = ExpandLayer(stage, work, options.workers, memo, options.verifyEvery, index);
    std::vector<int> nextLayer;
    for (size_t i = 0; i < expandable.size(); ++i) {
      int from = expandable[i];
      Expansion& e = found[i];
      graph.refusedProbes += e.refused;
      graph.derivedMoves += e.derived;
      graph.drivenMoves += e.driven;
      graph.moveChecks += e.checked;
      for (auto& [key, poses] : e.learnt) memo.emplace(std::move(key), std::move(poses));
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
        continue;
      }
      bool dropped = false;
      for (Child& c : e.children) {
        StateKey key;
        auto it = index.end();
        if (c.known < 0) {
          key = KeyOf(c.snapshot, options.headingStep);
          it = index.find(key);
        }
        int to = c.known >= 0 ? c.known : it == index.end() ? static_cast<int>(graph.nodes.size()) : *it;
        if (c.known < 0 && it == index.end()) {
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
    }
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
