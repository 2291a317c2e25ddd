// A player's progress survives the process being killed at any moment: a child plays level after
// level through the save data's own operations (record the level, advance, pay, save) and is
// killed at a random point; every restart reads a whole save file at or past the last level seen.
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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

[[noreturn]] void PlayForever(int ready) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that died mid-test
  try {
    SaveData::Initialize();
    InventoryManager::Initialize();
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(4);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) CompleteLevel(SaveData::Level());
    ::_exit(3);
  } catch (...) {
    ::_exit(2);
  }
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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      PlayForever(ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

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
