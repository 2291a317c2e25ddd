// The save data and the inventory over a real save file in a temporary data folder.
#include "game/progression/save_data.h"
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/platform/application_events.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/progression/inventory_manager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>

using namespace Velmora;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;

namespace {

// Runs the static save data and inventory operations against SaveFile.json on disk. Every test
// begins from an empty folder and one Start, and some call Start again to act as a relaunch, where
// only what reached the file comes back. The state under test is shared by the whole process, so
// the fixture resets it around each test.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests that overlap out of each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("velmora-save-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a killed run whose process id came round again would otherwise be loaded as
    // an existing save.
    std::filesystem::remove_all(folder);
    // The folder has to be set before Start, because Initialize already reads and writes the save
    // file there.
    engine::SetDataFolder(folder);
    engine::ResetPreferences();
    Start();
  }
  void TearDown() override {
    runner.reset();
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::filesystem::remove_all(folder);
  }
  // A fresh process start: a new world, the save file read again from the device.
  void Start() {
    // The old world is destroyed before the next is built; assigning the new runner alone would
    // leave both alive for a moment.
    runner.reset();
    runner = std::make_unique<engine::HeadlessRunner>();
    SaveData::Initialize();
    InventoryManager::Initialize();
  }
  std::filesystem::path SaveFile() const { return folder / "SaveFile.json"; }

  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(SaveDataTest, AFreshInstallationHasTheDefaultsAndItsFirstLaunchFactsOnDisk) {
  EXPECT_EQ(SaveData::Level(), 1);
  EXPECT_EQ(SaveData::CompletedLevel(), 0);
  EXPECT_EQ(SaveData::PresentCount(), 0);
  EXPECT_EQ(SaveData::MissionProgress(), 0);
  EXPECT_TRUE(SaveData::IsFirstPlay());
  EXPECT_TRUE(SaveData::IsFirstRetry());
  EXPECT_TRUE(SaveData::Inventory().empty());
  EXPECT_TRUE(std::regex_match(SaveData::UserId(), std::regex("[0-9a-f]{32}")));
  EXPECT_TRUE(std::regex_match(SaveData::InstallTime(), std::regex("20[0-9]{8}")));
  ASSERT_TRUE(std::filesystem::exists(SaveFile()));
  std::ifstream in(SaveFile());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // No test step has called Save by now, so the id found in the file was written by the start
  // itself.
  EXPECT_NE(text.find(SaveData::UserId()), std::string::npos);
}

// Each row writes through a setter and reads back through the matching getter. Levels have a floor
// of 1, even the completed level, whose untouched default is 0; the two counts have a floor of 0.
TEST_F(SaveDataTest, WriteLimits) {
  struct Case {
    void (*set)(int);
    int (*get)();
    int written, stored;
  };
  for (Case c : {Case{SaveData::SetLevel, SaveData::Level, 0, 1}, Case{SaveData::SetLevel, SaveData::Level, -4, 1},
                 Case{SaveData::SetLevel, SaveData::Level, 7, 7},
                 Case{SaveData::SetCompletedLevel, SaveData::CompletedLevel, 0, 1},
                 Case{SaveData::SetPresentCount, SaveData::PresentCount, -1, 0},
                 Case{SaveData::SetMissionProgress, SaveData::MissionProgress, -9, 0},
                 Case{SaveData::SetMissionProgress, SaveData::MissionProgress, 4, 4},
                 // The next level (and count) must still fit in an int.
                 Case{SaveData::SetLevel, SaveData::Level, kMax, SaveData::MaxLevel},
                 Case{SaveData::SetCompletedLevel, SaveData::CompletedLevel, kMax, SaveData::MaxLevel},
                 Case{SaveData::SetPresentCount, SaveData::PresentCount, kMax, SaveData::MaxLevel},
                 Case{SaveData::SetMissionProgress, SaveData::MissionProgress, kMax, kMax}}) {
    c.set(c.written);
    EXPECT_EQ(c.get(), c.stored) << c.written;
  }
}

TEST_F(SaveDataTest, ASecondStartKeepsTheFirstLaunchFactsAndOnlySavedValuesSurvive) {
  std::string id = SaveData::UserId(), time = SaveData::InstallTime();
  SaveData::SetLevel(5);
  SaveData::Save();
  SaveData::SetLevel(9);  // never saved: lost when the process dies
  Start();
  EXPECT_EQ(SaveData::UserId(), id);
  EXPECT_EQ(SaveData::InstallTime(), time);
  EXPECT_EQ(SaveData::Level(), 5);
}

TEST_F(SaveDataTest, GoingToTheBackgroundSavesAndComingBackDoesNot) {
  auto& events = engine::ApplicationEvents::Current();
  SaveData::SetLevel(3);
  events.SendPause(true);
  SaveData::SetLevel(4);
  // Coming back must not write: the file still holds the 3 saved by the pause, so the 4 set in
  // between is gone after the restart.
  events.SendPause(false);
  Start();
  EXPECT_EQ(SaveData::Level(), 3);
  SaveData::SetLevel(6);
  // Current() is asked again because Start has replaced the runner since the events reference was
  // taken. Quitting saves too: the 6 survives without a call to Save.
  engine::ApplicationEvents::Current().SendQuit();
  Start();
  EXPECT_EQ(SaveData::Level(), 6);
}

TEST_F(SaveDataTest, ClearStartsOverAsAFreshInstallation) {
  std::string id = SaveData::UserId();
  SaveData::SetLevel(8);
  InventoryManager::Add(ItemId::Coin, 120);
  // Stored as 0 so that the later read with a default of 1 can tell a removed key from a kept one.
  engine::Preferences().SetInt("Tandri.Haptics.HapticManager.IsEnabled", 0);
  SaveData::Save();
  SaveData::Clear();
  EXPECT_EQ(SaveData::Level(), 1);
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 0);
  EXPECT_FALSE(engine::Preferences().HasKey("Tandri.Haptics.HapticManager.IsEnabled"));
  EXPECT_EQ(engine::Preferences().GetInt("Tandri.Haptics.HapticManager.IsEnabled", 1), 1);
  EXPECT_NE(SaveData::UserId(), id);
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

TEST_F(SaveDataTest, InventoryCountsAndTheChangeStream) {
  int changes = 0;
  auto sub = InventoryManager::OnChangedAsStream().Subscribe([&](const engine::Unit&) { ++changes; });
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 0);
  EXPECT_TRUE(SaveData::Inventory().empty()) << "reading creates no entry";
  InventoryManager::Add(ItemId::Star, 3);
  // The inventory is keyed by the item's integer value, which is 4 for Star.
  EXPECT_EQ(SaveData::Inventory(), (std::map<int, int>{{4, 3}}));
  EXPECT_EQ(changes, 1);
  // Taking 5 from 3 is refused whole: the count stays at 3 and no change is sent.
  EXPECT_FALSE(InventoryManager::Reduce(ItemId::Star, 5));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(InventoryManager::Reduce(ItemId::Star, 3));
  // An item used up keeps its entry with a count of 0.
  EXPECT_EQ(SaveData::Inventory(), (std::map<int, int>{{4, 0}}));
  InventoryManager::Set(ItemId::Coin, 20);
  // Add has no floor at zero, unlike Reduce: 20 - 50 leaves -30.
  InventoryManager::Add(ItemId::Coin, -50);
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), -30);
}

TEST_F(SaveDataTest, CountsStopAtTheLimitsOfAnIntInsteadOfWrappingAround) {
  struct Case {
    int start, added, expected;
  };
  // The first two sums pass a limit by 5 and stop at it. kMax + kMin is exactly -1, so operands at
  // the extremes must not be clamped when their sum fits.
  for (Case c : {Case{kMax - 5, 10, kMax}, Case{kMin + 5, -10, kMin}, Case{kMax, kMin, -1}, Case{20, -50, -30}}) {
    InventoryManager::Set(ItemId::Coin, c.start);
    InventoryManager::Add(ItemId::Coin, c.added);
    EXPECT_EQ(InventoryManager::Get(ItemId::Coin), c.expected) << c.start << " + " << c.added;
  }
  InventoryManager::Set(ItemId::Star, kMax);
  // Reducing by -1 amounts to adding 1, which at kMax has no room: the call succeeds and the count
  // stays.
  EXPECT_TRUE(InventoryManager::Reduce(ItemId::Star, -1));
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), kMax);
}

// The rules a loaded save is checked against must take everything the setters write, or a
// player's good save would be "repaired" at the next start.
TEST_F(SaveDataTest, TheSettersExtremesLoadBackUnrepaired) {
  SaveData::SetLevel(kMax);
  SaveData::SetCompletedLevel(kMin);
  SaveData::SetPresentCount(kMax);
  SaveData::SetMissionProgress(kMax);
  SaveData::SetIsFirstPlay(false);
  // Inventory keys and counts have no narrower range than int, so both ends must survive the round
  // trip.
  SaveData::SetInventory({{kMin, kMin}, {kMax, kMax}});
  const std::string id = SaveData::UserId(), version = SaveData::InstallVersion(), time = SaveData::InstallTime();
  SaveData::Save();
  // Capturing begins after the save and before the restart, so the warnings counted are those of
  // loading.
  const engine::LogCapture log;
  Start();
  EXPECT_EQ(log.Count(engine::LogSeverity::Warning), 0);
  EXPECT_EQ(SaveData::Level(), SaveData::MaxLevel);
  EXPECT_EQ(SaveData::CompletedLevel(), 1);
  EXPECT_EQ(SaveData::PresentCount(), SaveData::MaxLevel);
  EXPECT_EQ(SaveData::MissionProgress(), kMax);
  EXPECT_FALSE(SaveData::IsFirstPlay());
  EXPECT_EQ(SaveData::Inventory(), (std::map<int, int>{{kMin, kMin}, {kMax, kMax}}));
  EXPECT_EQ(SaveData::UserId(), id);
  EXPECT_EQ(SaveData::InstallVersion(), version);
  EXPECT_EQ(SaveData::InstallTime(), time);
}

}  // namespace
