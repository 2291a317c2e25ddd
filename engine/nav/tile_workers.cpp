// The helper threads: started on the first run that wants them, each waiting for the next run
// and taking indices from it one at a time until none are left.
#include "engine/nav/tile_workers.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr int kMaxHelpers = TileWorkers::kMaxHelpers;

int DefaultHelpers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, kMaxHelpers);
}

std::atomic<int> gHelpers{DefaultHelpers()};

// Never destroyed: the helpers wait until the process ends. A child forked from a process whose
// helpers run has no copy of them (and maybe a copy of a lock one held), so it builds alone.
class Pool {
 public:
  void Run(int count, const std::function<void(int, int)>& work, int helpers) {
    if (::getpid() != _process) {
      for (int i = 0; i < count; ++i) work(i, 0);
      return;
    }
    const std::unique_lock owner(_owner, std::try_to_lock);
    if (!owner.owns_lock()) {
      for (int i = 0; i < count; ++i) work(i, 0);
      return;
    }
    while (static_cast<int>(_threads.size()) < helpers) {
      const int slot = static_cast<int>(_threads.size()) + 1;
      _threads.emplace_back([this, slot] { Serve(slot); });
    }
    std::unique_lock lock(_mutex);
    _work = &work;
    _count = count;
    _next = _done = 0;
    _helpers = helpers;
    ++_generation;
    lock.unlock();
    _wake.notify_all();
    lock.lock();
    while (_next < _count) {
      const int index = _next++;
      lock.unlock();
      work(index, 0);
      lock.lock();
      ++_done;
    }
    _finished.wait(lock, [this] { return _done == _count; });
    _work = nullptr;
    _count = 0;
  }

 private:
  void Serve(int slot) {
    uint64_t seen = 0;
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [&] { return _generation != seen; });
      seen = _generation;
      while (_work && slot <= _helpers && _next < _count) {
        const int index = _next++;
        const auto* work = _work;
        lock.unlock();
        (*work)(index, slot);
        lock.lock();
        if (++_done == _count) _finished.notify_one();
      }
    }
  }

  std::mutex _owner;  // held through a run that has the helpers
  std::mutex _mutex;
  std::condition_variable _wake, _finished;
  const std::function<void(int, int)>* _work = nullptr;
  int _count = 0, _next = 0, _done = 0, _helpers = 0;
  uint64_t _generation = 0;
  const pid_t _process = ::getpid();
  std::vector<std::thread> _threads;
};

Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void TileWorkers::Run(int count, const std::function<void(int index, int slot)>& work) {
  const int helpers = std::min(Helpers(), count - 1);
  if (helpers <= 0) {
    for (int i = 0; i < count; ++i) work(i, 0);
    return;
  }
  ThePool().Run(count, work, helpers);
}

int TileWorkers::Helpers() { return gHelpers; }

void TileWorkers::SetHelpers(int helpers) { gHelpers = std::clamp(helpers, 0, kMaxHelpers); }

}  // namespace engine
