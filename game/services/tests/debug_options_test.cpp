// The testers' options over a real save file: the level setter's rule, the reset that the
// reloaded scene already sees and that spares the screenshots, the item buttons, and the
// registration with the panel.
#include "engine/app/headless_runner.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/debug_panel.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/services/debug_options.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

using Velmora::SaveData;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;

namespace {

class DebugOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's files.
    folder = std::filesystem::temp_directory_path() / ("velmora-debug-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::SetDataFolder(folder);
    // The preferences and the save cache are emptied after the folder changes, so their next read
    // comes from the new, empty folder and not from an earlier test.
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    // The initializers have to be registered before the runner starts, because they hook into the
    // loading of the first scene.
    SaveData::RegisterInitializer();
    InventoryManager::RegisterInitializer();
    DebugOptions::RegisterInitializer();
    // A scene that notes the level it was built with, as the real scenes read it when they start.
    engine::World::RegisterScene("Probe", [this](engine::World& world) {
      // Runs at every build of the scene, so the vector's size counts the loads and its last entry
      // is the level the newest scene saw.
      levelsSeenAtBuild.push_back(SaveData::Level());
      world.CreateObject("Probe");
    });
    runner.Start("Probe");
  }
  void TearDown() override {
    // The stores forget their contents before the files go, so nothing of this test stays in
    // memory for the next one.
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::filesystem::remove_all(engine::ScreenshotFolder());
    std::filesystem::remove_all(folder);
  }

  // Valid only once the first scene has loaded, which SetUp sees to; the first test checks the
  // pointer itself.
  DebugOptions& Options() { return *DebugOptions::Current(); }

  std::filesystem::path folder;
  std::vector<int> levelsSeenAtBuild;
  // Declared last and so destroyed first, while the vector that the scene's builder writes to
  // still exists.
  engine::HeadlessRunner runner;
};

TEST_F(DebugOptionsTest, TheGameOptionsAreRegisteredAfterTheFirstScene) {
  ASSERT_NE(DebugOptions::Current(), nullptr);
  for (const char* button : {"ReloadScene", "ResetSaveData", "AddCoin100", "AddSearch", "AddUndo", "AddStar10"})
    EXPECT_NE(engine::DebugPanel::FindButton("Game", button), nullptr) << button;
  const auto* level = engine::DebugPanel::FindInt("Game", "Level");
  ASSERT_NE(level, nullptr);
  // Goes through the panel's own setter and getter, which shows that the entry is wired to the
  // game's level.
  level->set(4);
  EXPECT_EQ(level->get(), 4);
}

TEST_F(DebugOptionsTest, SettingTheLevelRecordsTheOneBeforeAsCompletedButNeverBelowOne) {
  struct Case {
    int level, completed;
  };
  // Completed is the level minus one but at least 1: 7 gives 6, 2 gives 1, and 1 gives 1 where
  // plain subtraction would give 0.
  for (Case c : {Case{7, 6}, Case{2, 1}, Case{1, 1}}) {
    Options().SetLevel(c.level);
    EXPECT_EQ(SaveData::Level(), c.level);
    EXPECT_EQ(SaveData::CompletedLevel(), c.completed) << "level " << c.level;
  }
}

TEST_F(DebugOptionsTest, ResetSaveDataClearsBeforeTheReloadedSceneStarts) {
  Options().SetLevel(5);
  InventoryManager::Add(ItemId::Coin, 300);
  // Writes level 5 and the 300 coins to the file, so the reset has to deal with stored data and
  // not only with values in memory.
  SaveData::Save();
  std::string user = SaveData::UserId();
  Options().ResetSaveData();
  // The scene must not be rebuilt inside the call; the data is cleared first and the next frame
  // does the reload.
  EXPECT_EQ(levelsSeenAtBuild.size(), 1u) << "the reload waits for the end of the frame";
  runner.RunFrames(1);
  ASSERT_EQ(levelsSeenAtBuild.size(), 2u);
  EXPECT_EQ(levelsSeenAtBuild.back(), 1) << "the reloaded scene saw the old level";
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 0);
  // A reset player counts as a new one, so the old user id must not come back.
  EXPECT_NE(SaveData::UserId(), user);
}

TEST_F(DebugOptionsTest, ResetSaveDataKeepsTheScreenshots) {
  const auto shot = engine::ScreenshotFolder() / "screenshot-20250101-120000.png";
  std::filesystem::create_directories(shot.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // reset runs.
  std::ofstream(shot) << "picture";
  SaveData::Save();
  Options().ResetSaveData();
  runner.RunFrames(1);
  EXPECT_TRUE(std::filesystem::exists(shot)) << "a testers' reset deleted a screenshot";
}

// The button names differ from the items they fill: AddSearch adds 10 Teleport and AddUndo adds 10
// Fly. Pressing AddStar10 twice gives 20, so the amounts add up and don't replace each other.
TEST_F(DebugOptionsTest, TheItemButtonsAddTheirAmounts) {
  Options().AddCoin100();
  Options().AddSearch();
  Options().AddUndo();
  Options().AddStar10();
  Options().AddStar10();
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 100);
  EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), 10);
  EXPECT_EQ(InventoryManager::Get(ItemId::Fly), 10);
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 20);
}

}  // namespace
