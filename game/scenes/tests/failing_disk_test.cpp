// The device fills up while the real scene "Main" is played headless: nothing escapes into the
// level loop, play goes on with the progress in memory, the player is told, nothing half-written
// reaches the disk, and once there is room again the next save point writes everything.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/core/log.h"
#include "engine/platform/application_events.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/tests/temp_dir.h"
#include "game/ui/storage_notice_ui.h"

#include <cerrno>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;
using engine::platform_test::ReadText;

namespace {

class FailingDiskTest : public MainSceneTest {
 protected:
  void TearDown() override {
    engine::SetWriteFault(nullptr);
    MainSceneTest::TearDown();
  }
  // Every write of the data folder fails as a full (or otherwise unwritable) device's would.
  void FailWrites(int error) {
    engine::SetWriteFault([error](const std::filesystem::path&) { return error; });
  }
  StorageNoticeUI& Notice(engine::SceneObject& screen) {
    for (StorageNoticeUI* notice : world().FindObjectsOfType<StorageNoticeUI>(true))
      if (notice->GetSceneObject().Parent() == &screen) return *notice;
    throw std::logic_error("the screen has no storage notice");
  }
  // Plays the current level by taps, continues from the complete screen and waits for the
  // next level's curtain to open.
  bool WinAndContinue(int level) {
    if (!player->PlaySolution(Levels()[static_cast<size_t>(level - 1)]) || !WaitForCompleteScreen()) return false;
    engine::Button& next = *CompleteScreen()._continueButton.Get();
    if (!runner->RunUntil([&] { return next.interactable; }, 150)) return false;
    player->Tap(next);
    const std::string header = "Level " + std::to_string(level + 1);
    return runner->RunUntil(
        [&] {
          return Stage() && CurtainState() == "Hide" && CurtainDone() &&
                 InGame()._header->_levelLabel->GetText() == header;
        },
        240);
  }
  // The value under `key` in the save file on disk, without touching the cache (which holds the
  // progress not written yet); -1 when there is none.
  int OnDisk(const char* key) {
    const nlohmann::json saved = nlohmann::json::parse(ReadText(folder / "SaveFile.json"));
    return saved.contains(key) ? saved[key]["value"].get<int>() : -1;
  }
  std::vector<std::string> LeftoverTemporaries() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".tmp") found.push_back(entry.path().filename().string());
    return found;
  }
};

TEST_F(FailingDiskTest, PlayGoesOnThePlayerIsToldAndTheNextSavePointWritesEverything) {
  Launch();
  PressPlay();
  const std::string savedBefore = ReadText(folder / "SaveFile.json");
  const std::string preferencesBefore = ReadText(folder / "preferences.json");
  engine::LogCapture log;

  FailWrites(ENOSPC);
  // The win's save and the next level's start mark both fail to reach the disk.
  ASSERT_TRUE(WinAndContinue(1)) << "play stopped on a full disk";
  EXPECT_EQ(log.Count(engine::LogSeverity::Error), 0) << "an error escaped into a flow";
  EXPECT_EQ(SaveData::Level(), 2) << "the progress is kept in memory";
  StorageNoticeUI& inGame = Notice(InGame().GetSceneObject());
  EXPECT_TRUE(inGame.IsShown());
  EXPECT_EQ(inGame.Text(), "Progress could not be saved: storage is full");
  EXPECT_EQ(ReadText(folder / "SaveFile.json"), savedBefore) << "the old file stays whole";
  EXPECT_EQ(ReadText(folder / "preferences.json"), preferencesBefore);
  EXPECT_EQ(LeftoverTemporaries(), std::vector<std::string>{}) << "a half-written temporary stayed behind";

  // A quit with the device still full costs nothing that is in memory.
  engine::ApplicationEvents::Current().SendQuit();
  runner->RunFrames(1);
  EXPECT_EQ(ReadText(folder / "SaveFile.json"), savedBefore);
  EXPECT_TRUE(inGame.IsShown());

  // Room again: the next level's end writes the whole progress and the notice says so, briefly.
  engine::SetWriteFault(nullptr);
  ASSERT_TRUE(WinAndContinue(2));
  EXPECT_EQ(OnDisk(SaveData::LevelKey), 3);
  EXPECT_EQ(OnDisk(SaveData::CompletedLevelKey), 2);
  EXPECT_EQ(engine::PreferenceStore(folder / "preferences.json").GetInt(AnalyticsManager::LevelStartKey), 3)
      << "the start marks that failed are written with the next flush";
  EXPECT_EQ(inGame.Text(), "Progress saved");
  ASSERT_TRUE(runner->RunUntil([&] { return !inGame.IsShown(); }, 150)) << "the saved notice never went away";
  EXPECT_EQ(log.Count(engine::LogSeverity::Error), 0);
}

TEST_F(FailingDiskTest, AQuitRetriesTheSaveAndTheHomeScreenTellsOfAReadOnlyDevice) {
  Launch();
  PressPlay();
  FailWrites(EROFS);
  ASSERT_TRUE(WinAndContinue(1));

  EXPECT_NE(OnDisk(SaveData::LevelKey), 2) << "the read-only device took the save";

  // The device is writable again by the time the player quits: the quit's save writes it all.
  engine::SetWriteFault(nullptr);
  engine::ApplicationEvents::Current().SendQuit();
  runner->RunFrames(1);
  EXPECT_EQ(OnDisk(SaveData::LevelKey), 2);

  // A start on a device that can't be written: the home screen carries the notice.
  FailWrites(EROFS);
  SaveData::SetMissionProgress(SaveData::MissionProgress() + 1);
  SaveData::Save();
  Launch();
  StorageNoticeUI& home = Notice(Home().GetSceneObject());
  EXPECT_FALSE(home.IsShown()) << "a new process starts with no failure on record";
  SaveData::SetMissionProgress(SaveData::MissionProgress() + 1);
  EXPECT_FALSE(SaveData::Save());
  runner->RunFrames(1);
  EXPECT_TRUE(home.IsShown());
  EXPECT_EQ(home.Text(), "Progress could not be saved: storage is read-only");
}

}  // namespace
