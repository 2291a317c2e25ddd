// Expanding states on a kept stage, in this process or in worker processes fed in batches.
#include "tools/level_check/layer_expansion.h"

#include "engine/nav/tile_cache.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage_builder.h"
#include "tools/level_check/state_graph.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace Velmora::Tools {
namespace {

// Each worker keeps the navigation tiles it built: a state moves a car or two, and lifting a car
// off the graph for its search and putting it back rebuilds tiles it has seen before.
constexpr size_t kTileCacheBytes = size_t{256} << 20;
// Checks driven one after another on one restored stage (see ChainChecks).
constexpr int kChecksPerStage = 4;
// States per batch: small enough that the workers finish a layer together, large enough that
// the round trips cost nothing beside the expansions (a 7-car state takes about 0.2 ms).
constexpr size_t kMaxBatch = 64;
// Batches a worker holds at once: it starts on the next while the search, which may be waiting
// for a core on a busy machine, reads its answer and sends it more. Two batches fit well within
// a socket's buffer, so sending one never waits for the worker.
constexpr size_t kBatchesInFlight = 2;

// What one worker keeps from state to state: its session, the model on it, and how many derived
// moves it has worked out (every so many is also driven, as a check).
struct Expander {
  StageSession& session;
  SuccessorModel& model;
  int verifyEvery;
  float headingStep;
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
    if (session.Restore(work.snapshot)) return true;
    std::string why;
    e.replayed = true;
    return ReplayMoves(session, work.path, why) &&
           KeyOf(session.Capture(), x.headingStep) == KeyOf(work.snapshot, x.headingStep);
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
  for (const LegalMove& legal : x.model.LegalMoves(work.snapshot)) {
    Move move{session.Cars()[static_cast<size_t>(legal.car)]->GetParkingNo(),
              session.Spaces()[static_cast<size_t>(legal.space)]->GetParkingNo()};
    MovePlan plan = x.model.Plan(work.snapshot, legal);
    bool derived = plan.kind == MovePlan::Kind::Derived;
    bool check = derived && x.verifyEvery > 0 && ++x.sinceCheck >= x.verifyEvery;
    ++(derived ? e.derived : e.driven);
    if (derived && !check) {
      e.children.push_back({move, std::move(plan.result), {}, plan.goal});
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
      e.children.push_back({move, std::move(plan.result), {}, plan.goal});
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
    e.children.push_back({move, std::move(after), {}, goal});
  }
  // The keys are worked out here, in the workers, rather than by the search, which has only one
  // process for every state's children.
  for (Child& c : e.children) c.key = KeyOf(c.snapshot, x.headingStep);
  return e;
}

// Work and answers travel between the processes as flat bytes.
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
    static_assert(std::is_trivially_copyable_v<T>);
    Put<int32_t>(static_cast<int32_t>(values.size()));
    if (values.empty()) return;
    const char* p = reinterpret_cast<const char*>(values.data());
    _data.insert(_data.end(), p, p + values.size() * sizeof(T));
  }
  template <class T>
  std::vector<T> GetList() {
    std::vector<T> values;
    GetList(values);
    return values;
  }
  // Into a list kept from call to call: no allocation once it has the room.
  template <class T>
  void GetList(std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    auto count = Get<int32_t>();
    if (count < 0 || _at + static_cast<size_t>(count) * sizeof(T) > _data.size())
      throw std::runtime_error("a worker's answer is garbled");
    values.resize(static_cast<size_t>(count));
    if (count == 0) return;
    std::memcpy(values.data(), _data.data() + _at, values.size() * sizeof(T));
    _at += values.size() * sizeof(T);
  }
  void Clear() {
    _data.clear();
    _at = 0;
  }
  std::vector<char>& Data() { return _data; }
  bool AtEnd() const { return _at >= _data.size(); }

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
    out.PutList(c.snapshot);
    out.PutList(c.key);
  }
  out.Put<int32_t>(static_cast<int32_t>(e.learnt.size()));
  for (const auto& [key, poses] : e.learnt) {
    out.PutList(key);
    out.PutList(poses);
  }
}

// Reads one expansion into `e`, whose lists keep their room from the last one read into it: the
// search reads millions of children, most of them states it has found already.
void Read(Bytes& in, Expansion& e) {
  e.reached = in.Get<int8_t>();
  e.replayed = in.Get<int8_t>();
  e.refused = in.Get<int32_t>();
  e.derived = in.Get<int32_t>();
  e.driven = in.Get<int32_t>();
  e.checked = in.Get<int32_t>();
  e.disagreed.clear();
  for (int32_t i = 0, n = in.Get<int32_t>(); i < n; ++i) e.disagreed.push_back(in.GetList<Move>());
  int32_t children = in.Get<int32_t>();
  if (children < 0) throw std::runtime_error("a worker's answer is garbled");
  e.children.resize(static_cast<size_t>(children));
  for (Child& c : e.children) {
    c.move = in.Get<Move>();
    c.goal = in.Get<int8_t>();
    in.GetList(c.snapshot);
    in.GetList(c.key);
  }
  e.learnt.clear();
  int32_t learnt = in.Get<int32_t>();
  for (int32_t i = 0; i < learnt; ++i) {
    RollKey key = in.GetList<int>();
    e.learnt.emplace_back(std::move(key), in.GetList<CarPose>());
  }
}

// A whole message: its length, then its bytes. False at the end of the stream or on an error.
bool SendAll(int socket, const char* p, size_t left) {
  while (left > 0) {
    ssize_t n = send(socket, p, left, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int socket, char* p, size_t left) {
  while (left > 0) {
    ssize_t n = recv(socket, p, left, 0);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool SendMessage(int socket, Bytes& message) {
  uint64_t size = message.Data().size();
  return SendAll(socket, reinterpret_cast<const char*>(&size), sizeof size) &&
         SendAll(socket, message.Data().data(), message.Data().size());
}

bool ReceiveMessage(int socket, Bytes& message) {
  uint64_t size = 0;
  if (!ReceiveAll(socket, reinterpret_cast<char*>(&size), sizeof size)) return false;
  message.Data().resize(size);
  return ReceiveAll(socket, message.Data().data(), size);
}

}  // namespace

// Stages built without the dressing's meshes while it lives (see Local).
struct WithoutDressing {
  bool before = Main::DressingMeshes();
  WithoutDressing() { Main::SetDressingMeshes(false); }
  ~WithoutDressing() { Main::SetDressingMeshes(before); }
  WithoutDressing(const WithoutDressing&) = delete;
  WithoutDressing& operator=(const WithoutDressing&) = delete;
};

// A stage of its own with the model on it, kept for every state this process expands. Its
// stages, rebuilt for every real drive, are never drawn: they are built without the meshes
// only the renderer reads.
struct LayerExpander::Local {
  WithoutDressing dressing;
  StageSession session;
  bool built;
  SuccessorModel model;  // set up on the built stage
  Expander expander;
  Local(std::shared_ptr<const engine::ObjectTemplate> stage, int verifyEvery, float headingStep, int checkOffset)
      : session(std::move(stage)),
        built(Build(session)),
        model(session),
        expander{session, model, verifyEvery, headingStep, checkOffset} {}
  static bool Build(StageSession& session) {
    session.UseTileCache(std::make_shared<engine::TileCache>(kTileCacheBytes));
    return session.Reset();
  }
  Expansion Expand(const Work& work) { return built ? Tools::Expand(expander, work) : Expansion{}; }
};

namespace {

// A worker's life: batches in, expansions out, until the search closes its socket.
[[noreturn]] void ServeBatches(int socket, std::shared_ptr<const engine::ObjectTemplate> stage, int verifyEvery,
                               float headingStep, int checkOffset) {
  int status = 1;
  try {
    LayerExpander::Local local(std::move(stage), verifyEvery, headingStep, checkOffset);
    for (Bytes in; ReceiveMessage(socket, in); in.Clear()) {
      for (int32_t i = 0, n = in.Get<int32_t>(); i < n; ++i) {
        RollKey key = in.GetList<int>();
        local.model.Memo().emplace(std::move(key), in.GetList<CarPose>());
      }
      Bytes out;
      Work work;
      for (int32_t i = 0, n = in.Get<int32_t>(); i < n; ++i) {
        in.GetList(work.snapshot);
        in.GetList(work.path);
        Write(out, local.Expand(work));
      }
      if (!SendMessage(socket, out)) _exit(1);
    }
    status = 0;
  } catch (const std::exception&) {
  }
  close(socket);
  _exit(status);
}

}  // namespace

LayerExpander::LayerExpander(std::shared_ptr<const engine::ObjectTemplate> stage, int workers, int verifyEvery,
                             float headingStep) {
  if (workers <= 1) {
    _local = std::make_unique<Local>(std::move(stage), verifyEvery, headingStep, 0);
    return;
  }
  for (int w = 0; w < workers; ++w) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) throw std::runtime_error("cannot open a socket to a worker");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a worker process");
    if (pid == 0) {
      close(sockets[0]);
      // The sockets of the workers forked before belong to the search.
      for (const Worker& other : _workers) close(other.socket);
      // Checks are spread over the workers: each starts its count at another place.
      ServeBatches(sockets[1], stage, verifyEvery, headingStep, w % std::max(1, verifyEvery));
    }
    close(sockets[1]);
    _workers.push_back({pid, sockets[0]});
  }
}

LayerExpander::~LayerExpander() {
  for (Worker& w : _workers) {
    close(w.socket);
    int status = 0;
    waitpid(w.pid, &status, 0);
  }
}

void LayerExpander::Expand(size_t count, const std::function<void(size_t, Work&)>& workOf,
                           const std::function<void(size_t, Expansion&)>& take) {
  Work work;
  if (_local) {
    for (size_t i = 0; i < count; ++i) {
      workOf(i, work);
      Expansion e = _local->Expand(work);
      take(i, e);
    }
    return;
  }
  const size_t batch = std::clamp<size_t>(count / (_workers.size() * 8), 1, kMaxBatch);
  const size_t batches = (count + batch - 1) / batch;
  size_t next = 0, merged = 0;
  // Answers read and not handed on yet, by batch; their lists go back to _spare once handed on,
  // so that the next answers are read into lists that have the room already.
  std::vector<std::vector<Expansion>> answers(batches);
  std::vector<bool> answered(batches, false);
  auto sizeOf = [&](size_t b) { return std::min(batch, count - b * batch); };
  Bytes out, in;
  auto sendNext = [&](Worker& w) {
    if (next >= batches) return;
    out.Clear();
    out.Put<int32_t>(static_cast<int32_t>(_rolls.size() - w.rollsSent));
    for (; w.rollsSent < _rolls.size(); ++w.rollsSent) {
      out.PutList(_rolls[w.rollsSent].first);
      out.PutList(_rolls[w.rollsSent].second);
    }
    out.Put<int32_t>(static_cast<int32_t>(sizeOf(next)));
    for (size_t i = next * batch; i < next * batch + sizeOf(next); ++i) {
      workOf(i, work);
      out.PutList(work.snapshot);
      out.PutList(work.path);
    }
    if (!SendMessage(w.socket, out)) throw std::runtime_error("a worker process failed");
    w.batches.push_back(next++);
  };
  for (size_t k = 0; k < kBatchesInFlight; ++k)
    for (Worker& w : _workers) sendNext(w);
  std::vector<pollfd> polls;
  while (merged < batches) {
    polls.clear();
    for (const Worker& w : _workers)
      if (!w.batches.empty()) polls.push_back({w.socket, POLLIN, 0});
    if (polls.empty() || poll(polls.data(), polls.size(), -1) < 0) throw std::runtime_error("a worker process failed");
    for (const pollfd& p : polls) {
      if (!p.revents) continue;
      Worker& w = *std::find_if(_workers.begin(), _workers.end(), [&](const Worker& x) { return x.socket == p.fd; });
      in.Clear();
      if (!ReceiveMessage(w.socket, in)) throw std::runtime_error("a worker process failed");
      const size_t b = w.batches.front();
      w.batches.pop_front();
      // The worker is kept in work while this answer is read and handed on.
      sendNext(w);
      std::vector<Expansion>& answer = answers[b];
      if (!_spare.empty()) {
        answer = std::move(_spare.back());
        _spare.pop_back();
      }
      answer.resize(sizeOf(b));
      for (Expansion& e : answer) {
        Read(in, e);
        for (const auto& roll : e.learnt) _rolls.push_back(roll);
      }
      answered[b] = true;
    }
    for (; merged < batches && answered[merged]; ++merged) {
      for (size_t i = 0; i < answers[merged].size(); ++i) take(merged * batch + i, answers[merged][i]);
      _spare.push_back(std::move(answers[merged]));
      answers[merged].clear();
    }
  }
}

}  // namespace Velmora::Tools
