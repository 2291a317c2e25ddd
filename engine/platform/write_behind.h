// The frame loop's side of background writes (see BackgroundWriter): flushes asked for during a
// frame run once, at its end, however often they were asked for; the outcome of a write reaches
// its owner on the frame thread; a flow can wait for a write without stalling the frame that made
// it. When the world goes away, every flush asked for is run and every write finished first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/core/world_system.h"
#include "engine/platform/background_writer.h"

namespace engine {

class WriteBehind : public WorldSystem {
 public:
  // After every other system's end of frame: the frame's changes are all made by then.
  static constexpr int kOrder = 1000;
  explicit WriteBehind(World&) {}
  static WriteBehind& Of(World& world);

  using Flush = std::function<void()>;
  using WriteDone = std::function<void(const std::optional<FileError>& error)>;

  // Runs `flush` at the end of the current frame, once however often `name` is asked for before
  // then. Without a running world there is no frame to wait for: it runs at once.
  static void RequestFlush(const std::string& name, Flush flush);
  // Runs at once every flush asked for and not run yet: before what it writes goes away (the
  // preferences reopened, the data folder switched).
  static void RunRequestedFlushes();
  // Calls `done` on the frame thread, at the end of the first frame in which `write` is seen
  // finished (or when the world goes away).
  static void WhenWritten(std::shared_ptr<const PendingWrite> write, WriteDone done);

  // Off (the default, what a player gets): a flow waiting for a write resumes at the first frame
  // in which the write is seen finished, and the frames in between run on. On: it resumes in the
  // next frame, the frame thread waiting there for the disk if it must, so that what follows
  // lands in the same frame on every machine and at any disk load: for headless runs that
  // compare frames (tests, replays, benchmarks of game time), where frames take microseconds and
  // a wait of milliseconds would otherwise let hundreds of them go by.
  void SetWaitsBlock(bool block) { _waitsBlock = block; }
  bool WaitsBlock() const { return _waitsBlock; }
  // With waits that block: waits for every write a flow has begun to await, so that the next
  // frame finds them finished instead of waiting for them inside it. A runner stepping frames
  // back to back calls it between two frames, where a paced game would pause anyway.
  void WaitBetweenFrames();
  void NoteAwaited(std::shared_ptr<const PendingWrite> write);

  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  bool _waitsBlock = false;
  std::vector<std::shared_ptr<const PendingWrite>> _awaited;
  // Hands every finished write to its owner; with `wait`, waits for all of them first.
  static void DeliverFinished(bool wait);
};

// Waits for a write: resumes at the update timing of the first frame after the one it was awaited
// in that finds the write finished. The frame thread never waits for the disk: a slow write just
// lets frames go by meanwhile (in a paced game a save of about a millisecond is done by the next
// frame). With the world's WriteBehind set to block waits, always the next frame: a headless
// runner waits for what is left of the write before it (see WaitBetweenFrames), anything else
// steps the world waits in it. Only a nullptr write (nothing written) resumes at once.
class WaitForWrite : public NodeAwaiter<WaitForWrite> {
 public:
  explicit WaitForWrite(std::shared_ptr<const PendingWrite> write, CancellationToken token = {});
  bool ReadyNow() const { return !_write; }
  void OnRegister(World& world);
  bool Poll(World& world) override;

 private:
  std::shared_ptr<const PendingWrite> _write;
};

}  // namespace engine
