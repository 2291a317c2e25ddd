// Writes behind the frame: the writer thread keeps only the newest content of a file that waits,
// reports failures through the result, lets no read overtake a write, and the frame loop's side
// runs a frame's flushes once and resumes a waiting flow in the first frame that finds the write
// on the disk, never waiting for it inside a frame (told to, the runner waits between frames). A held writer (its fault hook blocking) makes the timing deterministic.
#include "engine/platform/background_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/app/headless_runner.h"
#include "engine/async/async.h"
#include "engine/core/world_system.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/tests/temp_dir.h"
#include "engine/platform/write_behind.h"

namespace engine {
namespace {

using platform_test::ReadText;
using platform_test::TempDir;

// Holds the writer inside the writes of files whose name starts with `held` until Release, and
// counts the writes of each file (by the name of its temporary, "<file>.tmp").
class HeldWriter {
 public:
  explicit HeldWriter(std::string held = {}) : _held(std::move(held)) {
    SetWriteFault([this](const std::filesystem::path& file) {
      std::unique_lock lock(_mutex);
      ++_writes[file.filename().string()];
      if (!_held.empty() && file.filename().string().rfind(_held, 0) == 0) {
        _holding = true;
        _changed.notify_all();
        _changed.wait(lock, [this] { return !_holding; });
      }
      return _error;
    });
  }
  ~HeldWriter() {
    Release();
    BackgroundWriter::WaitForAll();
    SetWriteFault(nullptr);
  }
  void WaitUntilHolding() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _holding; });
  }
  void Release() {
    const std::lock_guard lock(_mutex);
    _holding = false;
    _held.clear();
    _changed.notify_all();
  }
  void FailWith(int error) {
    const std::lock_guard lock(_mutex);
    _error = error;
  }
  int Writes(const std::string& file) {
    const std::lock_guard lock(_mutex);
    return _writes[file + ".tmp"];
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::string _held;
  bool _holding = false;
  int _error = 0;
  std::map<std::string, int> _writes;
};

TEST(BackgroundWriterTest, AFileThatWaitsIsWrittenOnceWithItsNewestContent) {
  TempDir dir;
  HeldWriter writer("first");
  const auto first = BackgroundWriter::Submit(dir / "first", "busy");
  writer.WaitUntilHolding();
  const auto older = BackgroundWriter::Submit(dir / "second", "1");
  const auto other = BackgroundWriter::Submit(dir / "third", "x");
  const auto newer = BackgroundWriter::Submit(dir / "second", "2");
  EXPECT_EQ(older, newer) << "both wait for the one write";
  EXPECT_NE(older, other);
  EXPECT_FALSE(newer->IsDone());

  writer.Release();
  newer->Wait();
  other->Wait();
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(ReadText(dir / "second"), "2");
  EXPECT_EQ(writer.Writes("second"), 1);
  EXPECT_EQ(newer->Error(), std::nullopt);

  // Once its write has begun, a file handed over again gets a write of its own.
  HeldWriter again("second");
  const auto running = BackgroundWriter::Submit(dir / "second", "3");
  again.WaitUntilHolding();
  const auto next = BackgroundWriter::Submit(dir / "second", "4");
  EXPECT_NE(running, next);
  again.Release();
  next->Wait();
  EXPECT_EQ(ReadText(dir / "second"), "4");
}

TEST(BackgroundWriterTest, AFailedWriteIsReportedThroughItsResultAndLeavesTheFile) {
  TempDir dir;
  WriteFileAtomically(dir / "file", "old");
  HeldWriter writer;
  writer.FailWith(ENOSPC);
  const auto failed = BackgroundWriter::Submit(dir / "file", "new");
  failed->Wait();
  ASSERT_TRUE(failed->Error().has_value());
  EXPECT_EQ(failed->Error()->ErrorNumber(), ENOSPC);
  EXPECT_EQ(ReadText(dir / "file"), "old");
  // The waiting stores throw it as before.
  PreferenceStore store(dir / "prefs.json");
  EXPECT_THROW(store.Save(), FileError);
}

TEST(BackgroundWriterTest, AReadWaitsForTheWriteOfItsFile) {
  TempDir dir;
  HeldWriter writer("prefs.json");
  PreferenceStore store(dir / "prefs.json");
  store.SetInt("level", 7);
  const auto written = store.SaveInBackground();
  writer.WaitUntilHolding();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    writer.Release();
  });
  const PreferenceStore reread(dir / "prefs.json");  // waits for the write on its way
  release.join();
  EXPECT_TRUE(written->IsDone());
  EXPECT_EQ(reread.GetInt("level"), 7);
}

TEST(BackgroundWriterTest, AnUnchangedSaveFileIsNotWrittenAgainUnlessItsLastWriteFailed) {
  TempDir dir;
  const SaveSettings settings{(dir / "save.json").string()};
  SaveStore::ClearCache();
  SaveStore::Save("coins", 5, settings);
  HeldWriter writer;
  struct Step {
    const char* what;
    bool change;
    int error;
    int writesAfter;
  };
  for (const Step& step : {Step{"first store", false, 0, 1}, Step{"nothing changed", false, 0, 1},
                           Step{"a change", true, 0, 2}, Step{"a failing disk", true, ENOSPC, 3},
                           Step{"nothing changed since the failure", false, 0, 4}, Step{"then nothing", false, 0, 4}}) {
    SCOPED_TRACE(step.what);
    writer.FailWith(step.error);
    if (step.change) SaveStore::Save("coins", SaveStore::Load("coins", 0, settings) + 1, settings);
    SaveStore::StoreCachedFileInBackground(settings)->Wait();
    EXPECT_EQ(writer.Writes("save.json"), step.writesAfter);
  }
  EXPECT_NE(ReadText(dir / "save.json").find("7"), std::string::npos) << "the retry wrote the change";
  SaveStore::ClearCache();
}

// A flow that saves and waits, as the game's win does: from within a frame's update.
Task<> SaveAndWait(PreferenceStore& store, uint64_t& savedFrame, uint64_t& resumedFrame) {
  co_await NextFrame();
  savedFrame = World::Current().FrameCount();
  store.SetInt("won", 1);
  WaitForWrite written(store.SaveInBackground());
  co_await written;
  resumedFrame = World::Current().FrameCount();
}

TEST(WriteBehindTest, AWaitingFlowResumesInTheNextFrameWhenTheDiskIsQuick) {
  TempDir dir;
  HeadlessRunner runner;
  PreferenceStore store(dir / "fast.json");
  uint64_t savedFrame = 0, resumedFrame = 0;
  Task<> flow = SaveAndWait(store, savedFrame, resumedFrame);
  runner.RunFrames(1);
  ASSERT_NE(savedFrame, 0u);
  EXPECT_EQ(resumedFrame, 0u) << "not in the frame that saved";
  // The write has all the time it needs before the next frame looks.
  BackgroundWriter::WaitForAll();
  runner.RunFrames(1);
  EXPECT_EQ(resumedFrame, savedFrame + 1);
  EXPECT_EQ(PreferenceStore(store.File()).GetInt("won"), 1);
}

// A write held on the disk: the frames run on meanwhile, never waiting for it, and the flow
// resumes in the first frame that finds it finished.
TEST(WriteBehindTest, FramesRunOnWhileAWriteIsHeldAndTheFlowResumesOnlyOnceItIsOnTheDisk) {
  TempDir dir;
  HeadlessRunner runner;
  PreferenceStore store(dir / "slow.json");
  HeldWriter writer("slow.json");
  // Lets the write go after two seconds should a frame wait for it, so that such a frame fails
  // the test rather than hanging it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    writer.Release();
  });
  uint64_t savedFrame = 0, resumedFrame = 0;
  Task<> flow = SaveAndWait(store, savedFrame, resumedFrame);
  runner.RunFrames(1);
  ASSERT_NE(savedFrame, 0u);
  writer.WaitUntilHolding();
  for (int frame = 0; frame < 20; ++frame) {
    const auto started = std::chrono::steady_clock::now();
    runner.RunFrames(1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "a frame waited for the disk";
    EXPECT_EQ(resumedFrame, 0u) << "resumed while the write was held, frame " << frame;
  }
  done = true;
  watchdog.join();
  BackgroundWriter::WaitForAll();
  const uint64_t released = runner.GetWorld().FrameCount();
  runner.RunFrames(1);
  EXPECT_EQ(resumedFrame, released + 1) << "the first frame after the write finished";
  EXPECT_EQ(PreferenceStore(store.File()).GetInt("won"), 1);
}

// The longest frame a world stepped, from its first system's input to its last system's end.
struct FrameBegins : WorldSystem {
  static constexpr int kOrder = -100000;
  explicit FrameBegins(World&) {}
  void OnInput() override { began = std::chrono::steady_clock::now(); }
  std::chrono::steady_clock::time_point began;
};
struct FrameEnds : WorldSystem {
  static constexpr int kOrder = 100000;
  explicit FrameEnds(World& world) : _world(world) {}
  void OnEndOfFrame() override {
    longest = std::max(longest, std::chrono::steady_clock::now() - _world.GetSystem<FrameBegins>().began);
  }
  std::chrono::steady_clock::duration longest{};

 private:
  World& _world;
};

// Opted in to blocking waits, the flow resumes in the next frame whatever the disk does: the
// runner waits for the write between the two frames, not inside one, and the flow still never
// runs before the write is on the disk.
TEST(WriteBehindTest, WithBlockingWaitsAFlowResumesInTheNextFrameOnceTheWriteIsOnTheDisk) {
  TempDir dir;
  HeadlessRunner runner;
  WriteBehind::Of(runner.GetWorld()).SetWaitsBlock(true);
  runner.GetWorld().GetSystem<FrameBegins>();
  FrameEnds& frames = runner.GetWorld().GetSystem<FrameEnds>();
  PreferenceStore store(dir / "slow.json");
  HeldWriter writer("slow.json");
  std::atomic<bool> released{false};
  std::thread release([&] {
    writer.WaitUntilHolding();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    released = true;
    writer.Release();
  });
  uint64_t savedFrame = 0, resumedFrame = 0;
  Task<> flow = SaveAndWait(store, savedFrame, resumedFrame);
  runner.RunFrames(1);
  ASSERT_NE(savedFrame, 0u);
  EXPECT_EQ(resumedFrame, 0u) << "not in the frame that saved";
  runner.RunFrames(1);
  EXPECT_EQ(resumedFrame, savedFrame + 1) << "the next frame, however slow the disk";
  EXPECT_TRUE(released) << "resumed before the write was on the disk";
  EXPECT_LT(frames.longest, std::chrono::milliseconds(100)) << "a frame waited for the disk";
  EXPECT_EQ(PreferenceStore(store.File()).GetInt("won"), 1);
  release.join();
}

TEST(WriteBehindTest, FlushesAskedForInAFrameRunOnceAtItsEndAndBeforeTheWorldGoes) {
  int flushes = 0;
  {
    HeadlessRunner runner;
    runner.RunFrames(1);
    for (int i = 0; i < 5; ++i) WriteBehind::RequestFlush("prefs", [&] { ++flushes; });
    WriteBehind::RequestFlush("other", [&] { flushes += 10; });
    EXPECT_EQ(flushes, 0) << "not before the frame's end";
    runner.RunFrames(1);
    EXPECT_EQ(flushes, 11);
    runner.RunFrames(3);
    EXPECT_EQ(flushes, 11) << "nothing asked for, nothing run";
    WriteBehind::RequestFlush("prefs", [&] { ++flushes; });
  }
  EXPECT_EQ(flushes, 12) << "the world's end runs what was asked for";
  WriteBehind::RequestFlush("prefs", [&] { ++flushes; });
  EXPECT_EQ(flushes, 13) << "without a world, at once";
}

}  // namespace
}  // namespace engine
