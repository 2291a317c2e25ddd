// Flush requests and write outcomes are process-wide, as the stores they serve are: any running
// world's frame end serves them.
#include "engine/platform/write_behind.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

// Shares ownership of the write, so its outcome can still be read when `done` is called.
struct Watched {
  std::shared_ptr<const PendingWrite> write;
  WriteBehind::WriteDone done;
};

// One mutex guards both lists. Callbacks are run after releasing it, as they may call back into
// this class and std::mutex can't be locked twice by one thread.
struct State {
  std::mutex mutex;
  std::vector<std::pair<std::string, WriteBehind::Flush>> requested;
  std::vector<Watched> watched;
};

// Built on first use, so it is ready whatever the order in which static objects are initialised.
State& S() {
  static State state;
  return state;
}

}  // namespace

void WriteBehind::RequestFlush(const std::string& name, Flush flush) {
  if (!World::HasCurrent() || BackgroundWriter::WritesAtOnce()) {
    flush();
    return;
  }
  WriteBehind::Of(World::Current());
  const std::lock_guard lock(S().mutex);
  // The first request for a name wins and a later `flush` is dropped, so a flush should read its
  // data when it runs, not capture it when asked for.
  for (const auto& [requestedName, requestedFlush] : S().requested)
    if (requestedName == name) return;
  S().requested.emplace_back(name, std::move(flush));
}

WriteBehind& WriteBehind::Of(World& world) { return world.GetSystem<WriteBehind>(); }

void WriteBehind::RunRequestedFlushes() {
  std::vector<std::pair<std::string, Flush>> requested;
  {
    const std::lock_guard lock(S().mutex);
    // A flush that asks for another lands in the emptied list and waits for the next run.
    requested.swap(S().requested);
  }
  for (auto& [name, flush] : requested) flush();
}

void WriteBehind::WhenWritten(std::shared_ptr<const PendingWrite> write, WriteDone done) {
  // Nothing was written, so `done` is never called.
  if (!write) return;
  if (World::HasCurrent()) WriteBehind::Of(World::Current());
  const std::lock_guard lock(S().mutex);
  S().watched.push_back({std::move(write), std::move(done)});
}

void WriteBehind::DeliverFinished(bool wait) {
  std::vector<Watched> finished;
  {
    const std::lock_guard lock(S().mutex);
    auto& watched = S().watched;
    for (auto it = watched.begin(); it != watched.end();) {
      if (wait) it->write->Wait();
      if (it->write->IsDone()) {
        finished.push_back(std::move(*it));
        it = watched.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: an owner may hand over the next write from here.
  for (Watched& entry : finished) entry.done(entry.write->Error());
}

void WriteBehind::OnEndOfFrame() {
  // Flushes go first, so a write they start that is already finished is reported in this same
  // frame.
  RunRequestedFlushes();
  DeliverFinished(false);
  // A world no runner waits between frames for keeps only what it still waits for.
  std::erase_if(_awaited, [](const auto& write) { return write->IsDone(); });
}

void WriteBehind::OnShutdown() {
  // The order matters: flushes may start writes, which must finish before their outcomes are
  // delivered.
  RunRequestedFlushes();
  BackgroundWriter::WaitForAll();
  DeliverFinished(true);
}

void WriteBehind::NoteAwaited(std::shared_ptr<const PendingWrite> write) {
  if (_waitsBlock) _awaited.push_back(std::move(write));
}

void WriteBehind::WaitBetweenFrames() {
  for (const auto& write : _awaited) write->Wait();
  _awaited.clear();
}

WaitForWrite::WaitForWrite(std::shared_ptr<const PendingWrite> write, CancellationToken token)
    : NodeAwaiter(World::Current(), std::move(token), Timing::Update), _write(std::move(write)) {}

void WaitForWrite::OnRegister(World& world) { WriteBehind::Of(world).NoteAwaited(_write); }

bool WaitForWrite::Poll(World& world) {
  // Awaited in frame 5, it can resume from frame 6 on, even if the write is done sooner.
  if (world.FrameCount() <= registeredFrame) return false;
  if (_write->IsDone()) return true;
  if (!WriteBehind::Of(world).WaitsBlock()) return false;
  _write->Wait();
  return true;
}

}  // namespace engine
