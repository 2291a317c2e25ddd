// Durable file writes off the frame thread. A flush to the disk (fsync) can take a millisecond on
// a quiet disk and tens of them on a busy one; the frame thread hands the bytes of a file to one
// writer thread instead and goes on. Each write is WriteFileAtomically, so a killed process or a
// lost machine still finds the old or the new content, never a mix.
//
// Writes run one at a time in the order they were handed over. A file handed over again while its
// previous write still waits in the queue has that write's bytes replaced: only the newest content
// of a file is worth the disk's time, and both submissions then share one result.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/atomic_file.h"

namespace engine {

// One write handed to the writer thread, shared by whoever waits for it.
class PendingWrite {
 public:
  explicit PendingWrite(std::filesystem::path path) : _path(std::move(path)) {}

  const std::filesystem::path& Path() const { return _path; }
  // True once the bytes are on the disk or the write has failed.
  bool IsDone() const;
  // Blocks until IsDone.
  void Wait() const;
  // Why the write failed, once done; nothing while pending or when it succeeded.
  std::optional<FileError> Error() const;

  // The writer's side: the write has ended, with `error` when it failed. Wakes every Wait.
  void Finish(std::optional<FileError> error);

 private:
  std::filesystem::path _path;
  mutable std::mutex _mutex;
  mutable std::condition_variable _doneChanged;
  bool _done = false;
  std::optional<FileError> _error;
};

class BackgroundWriter {
 public:
  BackgroundWriter() = delete;

  // Queues WriteFileAtomically(path, bytes, currentCheck) and returns at once. Never throws for
  // the write itself: its failure is the result's Error().
  static std::shared_ptr<const PendingWrite> Submit(const std::filesystem::path& path, std::string bytes,
                                                    ContentCheck currentCheck = nullptr);

  // Blocks until no write of `path` is queued or running, so that what a reader finds there is
  // what was last handed over.
  static void WaitFor(const std::filesystem::path& path);
  // Blocks until every write handed over so far has finished.
  static void WaitForAll();

  // For measuring what this saves: while set, every Submit returns only once its write has
  // finished, and flushes asked for at the end of a frame run at once (see WriteBehind), as when
  // the frame thread wrote each file itself.
  static void SetWritesAtOnce(bool atOnce);
  static bool WritesAtOnce();
};

}  // namespace engine
