// A player's progress survives the process being killed at any moment: a child plays level after
// level through the save data's own operations (record the level, advance, pay, save) and is
// killed at a random point; every restart reads a whole save file at or past the last level seen.
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/tests/kill_child.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

#include <unistd.h>

using namespace Velmora;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;

namespace {

// What a completed level leaves behind, as the level loop writes it.
void CompleteLevel(int level) {
  SaveData::SetCompletedLevel(level);
  SaveData::SetLevel(level + 1);
  SaveData::SetPresentCount(SaveData::PresentCount() + 1);
  InventoryManager::Add(ItemId::Coin, 20);
  InventoryManager::Add(ItemId::Star, 3);
  SaveData::Save();
}

// The child's whole life: play level after level, saving each, until killed.
void PlayForever(const std::function<void()>& ready) {
  SaveData::Initialize();
  InventoryManager::Initialize();
  ready();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) CompleteLevel(SaveData::Level());
}

TEST(SaveDataKilled, EveryRestartResumesAtTheSavedLevelOrLater) {
  const auto folder = std::filesystem::temp_directory_path() / ("velmora-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  engine::SetDataFolder(folder);
  engine::ResetPreferences();

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  int lastLevel = 1;
  int roundsWithProgress = 0;
  for (int round = 0; round < 60 && !HasFailure(); ++round) {
    const auto child = engine::platform_test::RunAndKill(PlayForever, std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_TRUE(child.KilledBySignal()) << "the playing process stopped by itself, status " << child.status;

    SCOPED_TRACE("round " + std::to_string(round));
    const auto file = folder / "SaveFile.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << "the first launch wrote no save file";
    EXPECT_TRUE(nlohmann::json::accept(*engine::ReadWholeFile(file))) << "the save file was left broken";
    SaveData::Initialize();  // the restart
    const int level = SaveData::Level();
    EXPECT_GE(level, lastLevel) << "progress went back";
    // One file, written whole: the level, its record and its reward always agree.
    EXPECT_EQ(SaveData::CompletedLevel(), level - 1);
    EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 20 * (level - 1));
    EXPECT_EQ(InventoryManager::Get(ItemId::Star), 3 * (level - 1));
    EXPECT_EQ(SaveData::PresentCount(), level - 1);
    if (level > lastLevel) ++roundsWithProgress;
    lastLevel = level;
  }
  EXPECT_GT(roundsWithProgress, 10) << "the child hardly ever got to save";
  engine::SaveStore::ClearCache();
  engine::ResetPreferences();
  std::filesystem::remove_all(folder);
}

}  // namespace
