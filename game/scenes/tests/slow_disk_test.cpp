// A disk slow to flush, under the real scene "Main" played headless: the frames don't wait for
// the writes, not even for the one a win's complete screen waits for (frames run on, and the
// screen opens later than on a fast disk), unless told to wait for that one (then the screen
// opens in the same frame as on a fast disk); either way it opens only once the win is on the
// disk. The analytics marks raised while a write is on its way cost one write, and a quit writes
// everything before the game goes.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/platform/application_events.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/tests/temp_dir.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

class SlowDiskTest : public MainSceneTest {
 protected:
  void TearDown() override {
    engine::BackgroundWriter::WaitForAll();
    engine::SetWriteFault(nullptr);
    MainSceneTest::TearDown();
  }
  // Every write of a file takes `delay` before its bytes go out; the writes are counted by file.
  void SlowWrites(std::chrono::milliseconds delay) {
    engine::SetWriteFault([this, delay](const std::filesystem::path& file) {
      std::this_thread::sleep_for(delay);
      const std::lock_guard lock(_mutex);
      ++_writes[file.filename().string()];
      return 0;
    });
  }
  int Writes(const std::string& file) {
    const std::lock_guard lock(_mutex);
    return _writes[file + ".tmp"];
  }
  // The value under `key` in `file` as the disk holds it now (no wait for a write on its way).
  int OnDisk(const char* file, const char* key, int missing) {
    const nlohmann::json saved = nlohmann::json::parse(*engine::ReadWholeFile(folder / file));
    return saved.contains(key) ? saved[key]["value"].get<int>() : missing;
  }
  int LevelOnDisk() { return OnDisk("SaveFile.json", SaveData::LevelKey, 1); }
  // Plays `level`'s solution, then steps frame by frame until its complete screen shows, checking
  // after each frame that a shown screen stands on a win already on the disk. Returns the frames
  // from the last car's arrival to the screen; `maxFrames` bounds them.
  int FramesFromWinToCompleteScreen(int level, int maxFrames = 300) {
    EXPECT_TRUE(player->PlaySolution(Levels()[static_cast<size_t>(level - 1)]));
    EXPECT_TRUE(runner->RunUntil([&] { return Stage()->IsCompleted(); }, 300));
    for (int frames = 1; frames <= maxFrames; ++frames) {
      runner->RunFrames(1);
      if (CompleteScreen()._animator->GetCurrentStateInfo().IsName("Show")) {
        EXPECT_EQ(LevelOnDisk(), level + 1) << "the complete screen opened before the win was on the disk";
        return frames;
      }
    }
    ADD_FAILURE() << "the complete screen never opened";
    return -1;
  }
  void Continue() {
    engine::Button& next = *CompleteScreen()._continueButton.Get();
    ASSERT_TRUE(runner->RunUntil([&] { return next.interactable; }, 150));
    player->Tap(next);
    ASSERT_TRUE(runner->RunUntil([&] { return Stage() && CurtainState() == "Hide" && CurtainDone(); }, 240));
  }

  std::mutex _mutex;
  std::map<std::string, int> _writes;
};

TEST_F(SlowDiskTest, TheCompleteScreenOpensOnlyOnceTheWinIsOnTheDiskWithFramesRunningMeanwhileUnlessToldToWait) {
  for (bool waitsBlock : {false, true}) {
    SCOPED_TRACE(waitsBlock ? "waits block" : "frames run on");
    FreshStart();
    {
      const std::lock_guard lock(_mutex);
      _writes.clear();
    }
    blockingWriteWaits = waitsBlock;
    Launch();
    PressPlay();
    const int fastDisk = FramesFromWinToCompleteScreen(1);
    Continue();

    engine::BackgroundWriter::WaitForAll();
    SlowWrites(std::chrono::milliseconds(waitsBlock ? 60 : 200));
    // Frames running on while the write takes its time: far more of them than a win has.
    const int slowDisk = FramesFromWinToCompleteScreen(2, 1000000);
    if (waitsBlock)
      EXPECT_EQ(slowDisk, fastDisk);
    else
      EXPECT_GT(slowDisk, fastDisk) << "no frame ran while the win was on its way to the disk";
    EXPECT_EQ(Writes("SaveFile.json"), 1) << "one write for the win";
    Continue();
    // Nothing changed since the win: the save at the curtain has nothing to write.
    engine::BackgroundWriter::WaitForAll();
    EXPECT_EQ(Writes("SaveFile.json"), 1);
    engine::SetWriteFault(nullptr);
  }
}

TEST_F(SlowDiskTest, MarksRaisedWhileAWriteIsOnItsWayCostOneWriteAndAQuitWritesEverything) {
  Launch();
  PressPlay();
  engine::BackgroundWriter::WaitForAll();
  SlowWrites(std::chrono::milliseconds(100));
  // Three marks in three frames, while the first one's write is still on its way.
  for (int level : {20, 21, 22}) {
    AnalyticsManager::SendLevelStartEvent(level);
    runner->RunFrames(1);
  }
  engine::BackgroundWriter::WaitForAll();
  EXPECT_EQ(Writes("preferences.json"), 2) << "the first mark's write, then one for the two raised meanwhile";

  AnalyticsManager::SendLevelStartEvent(23);
  SaveData::SetMissionProgress(5);
  engine::ApplicationEvents::Current().SendQuit();
  // No frame after the quit: what it left on the disk is what a process ending now would leave.
  EXPECT_EQ(OnDisk("preferences.json", AnalyticsManager::LevelStartKey, 0), 23);
  EXPECT_EQ(OnDisk("SaveFile.json", SaveData::MissionProgressKey, 0), 5);
}

}  // namespace
