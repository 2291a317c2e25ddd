// The writer thread: started on the first write handed over; the program's exit waits for what is
// still queued.
#include "engine/platform/background_writer.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <thread>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

bool PendingWrite::IsDone() const {
  const std::lock_guard lock(_mutex);
  return _done;
}

void PendingWrite::Wait() const {
  std::unique_lock lock(_mutex);
  _doneChanged.wait(lock, [this] { return _done; });
}

std::optional<FileError> PendingWrite::Error() const {
  const std::lock_guard lock(_mutex);
  return _error;
}

void PendingWrite::Finish(std::optional<FileError> error) {
  {
    const std::lock_guard lock(_mutex);
    _error = std::move(error);
    _done = true;
  }
  _doneChanged.notify_all();
}

namespace {

struct Job {
  std::shared_ptr<PendingWrite> result;
  std::string bytes;
  ContentCheck check;
};

class Writer {
 public:
  std::shared_ptr<const PendingWrite> Submit(const fs::path& path, std::string bytes, ContentCheck check) {
    std::shared_ptr<PendingWrite> result;
    {
      const std::lock_guard lock(_mutex);
      if (!_started) {
        // Detached: the writer lives as long as the program, and nothing ever joins it.
        std::thread([this] { Run(); }).detach();
        _started = true;
      }
      const auto queued =
          std::find_if(_queue.begin(), _queue.end(), [&path](const Job& job) { return job.result->Path() == path; });
      if (queued != _queue.end()) {
        queued->bytes = std::move(bytes);
        queued->check = std::move(check);
        return queued->result;
      }
      result = std::make_shared<PendingWrite>(path);
      _queue.push_back({result, std::move(bytes), std::move(check)});
    }
    _changed.notify_all();
    return result;
  }

  void WaitUntilIdle(const fs::path* path) {
    std::unique_lock lock(_mutex);
    WaitUntilIdle(lock, path);
  }

  // Around fork(): the child gets no copy of the writer's thread, so the fork waits until the
  // writer is idle and holds it there; the child then starts from a writer of its own.
  void HoldIdle() {
    std::unique_lock lock(_mutex);
    WaitUntilIdle(lock, nullptr);
    lock.release();
  }
  void Release() { _mutex.unlock(); }

 private:
  void WaitUntilIdle(std::unique_lock<std::mutex>& lock, const fs::path* path) {
    _changed.wait(lock, [&] {
      if (!path) return _queue.empty() && !_running;
      const auto isFor = [path](const Job& job) { return job.result->Path() == *path; };
      return std::none_of(_queue.begin(), _queue.end(), isFor) && !(_running && _running->Path() == *path);
    });
  }

  void Run() {
    std::unique_lock lock(_mutex);
    while (true) {
      _changed.wait(lock, [this] { return !_queue.empty(); });
      Job job = std::move(_queue.front());
      _queue.pop_front();
      _running = job.result;
      lock.unlock();
      std::optional<FileError> error;
      try {
        WriteFileAtomically(job.result->Path(), job.bytes, job.check);
      } catch (const FileError& failure) {
        error = failure;
      } catch (const std::exception& failure) {
        error = FileError(job.result->Path(), failure.what());
      }
      job.result->Finish(std::move(error));
      lock.lock();
      _running.reset();
      _changed.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<Job> _queue;
  std::shared_ptr<PendingWrite> _running;
  bool _started = false;
};

// Never destroyed: its thread may be needed by other objects' destructors. What is still queued
// when the program exits is written first.
std::atomic<Writer*> gWriter{nullptr};

Writer& TheWriter() {
  static const bool hooked = [] {
    gWriter = new Writer;
    std::atexit([] { TheWriter().WaitUntilIdle(nullptr); });
    ::pthread_atfork([] { TheWriter().HoldIdle(); }, [] { TheWriter().Release(); },
                     [] { gWriter = new Writer; });  // the parent's writer stays behind, held
    return true;
  }();
  (void)hooked;
  return *gWriter.load();
}

}  // namespace

std::atomic<bool> gWritesAtOnce{false};

std::shared_ptr<const PendingWrite> BackgroundWriter::Submit(const fs::path& path, std::string bytes,
                                                             ContentCheck currentCheck) {
  std::shared_ptr<const PendingWrite> result = TheWriter().Submit(path, std::move(bytes), std::move(currentCheck));
  if (gWritesAtOnce) result->Wait();
  return result;
}

void BackgroundWriter::SetWritesAtOnce(bool atOnce) { gWritesAtOnce = atOnce; }

bool BackgroundWriter::WritesAtOnce() { return gWritesAtOnce; }

void BackgroundWriter::WaitFor(const fs::path& path) { TheWriter().WaitUntilIdle(&path); }

void BackgroundWriter::WaitForAll() { TheWriter().WaitUntilIdle(nullptr); }

}  // namespace engine
