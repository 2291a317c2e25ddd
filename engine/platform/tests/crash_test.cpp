// Kills a process in the middle of saving, over and over, and checks that what it leaves behind
// always loads as one complete version: the guarantee the atomic write exists for.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include <fmt/format.h>

#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/tests/kill_child.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::KilledChild;
using platform_test::RunAndKill;
using platform_test::TempDir;

// Content that can only be recognised as version `version` if every byte of it arrived; the length
// changes between versions so a file cut short or overwritten in place can't pass as complete.
std::string Payload(int version) {
  const std::size_t length = 1000 + static_cast<std::size_t>(version) * 7919 % 15000;
  std::string payload;
  while (payload.size() < length) {
    payload += fmt::format("{}:", version);
  }
  payload.resize(length);
  return payload;
}

// The child's whole life: save newer and newer versions to both stores until killed.
// It calls `ready` once it is set up.
void SaveForever(const std::filesystem::path& preferencesFile, const SaveSettings& settings, int firstVersion,
                 const std::function<void()>& ready) {
  SaveStore::ClearCache();
  SaveStore::CacheFile(settings);
  PreferenceStore preferences(preferencesFile);
  ready();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int version = firstVersion; std::chrono::steady_clock::now() < giveUp; ++version) {
    preferences.SetInt("version", version);
    preferences.SetString("payload", Payload(version));
    preferences.Save();

    SaveStore::Save("version", version, settings);
    SaveStore::Save("payload", Payload(version), settings);
    SaveStore::Save("stars", std::map<int, int>{{version, -version}}, settings);
    SaveStore::StoreCachedFile(settings);
  }
}

// The backup must also be a whole earlier version whenever it exists.
void ExpectBackupIsComplete(const std::filesystem::path& file) {
  const std::optional<std::string> backup = ReadWholeFile(BackupPathFor(file));
  if (backup) {
    EXPECT_TRUE(nlohmann::json::accept(*backup)) << BackupPathFor(file);
  }
}

TEST(SavingWhileKilled, AlwaysLeavesACompleteVersion) {
  TempDir dir;
  SetDataFolder(dir.Path());
  const auto preferencesFile = dir / "preferences.json";
  const SaveSettings settings{(dir / "SaveFile.json").string()};

  const unsigned seed = std::random_device()();
  SCOPED_TRACE(fmt::format("seed {}", seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

  int preferencesVersion = -1;  // the newest version seen so far; -1 before the first save
  int saveVersion = -1;
  int roundsWithProgress = 0;
  // At least kRounds kills, and more until kRoundsWithProgress of them landed after a newer version
  // was saved: a loaded machine saves less before each kill, so it needs more rounds, not a lower
  // bar. The time bound only keeps a machine that can't save at all from running forever.
  constexpr int kRounds = 150;
  constexpr int kRoundsWithProgress = kRounds / 4;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int round = 0; (round < kRounds || roundsWithProgress < kRoundsWithProgress) &&
                      std::chrono::steady_clock::now() < deadline && !HasFailure();
       ++round) {
    const int firstVersion = std::max(preferencesVersion, saveVersion) + 1;
    const KilledChild child = RunAndKill(
        [&](const std::function<void()>& ready) { SaveForever(preferencesFile, settings, firstVersion, ready); },
        std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_TRUE(child.KilledBySignal()) << "the saving process stopped by itself, status " << child.status;

    SCOPED_TRACE(fmt::format("round {}", round));
    const PreferenceStore preferences(preferencesFile);
    EXPECT_FALSE(preferences.LoadedFromBackup()) << "the main file was broken";
    const int seenPreferences = preferences.GetInt("version", -1);
    EXPECT_GE(seenPreferences, preferencesVersion) << "went back to an older version";
    if (seenPreferences >= 0) {
      EXPECT_EQ(preferences.GetString("payload"), Payload(seenPreferences));
    }
    ExpectBackupIsComplete(preferencesFile);

    SaveStore::ClearCache();
    SaveStore::CacheFile(settings);
    if (std::filesystem::exists(settings.path)) {
      EXPECT_TRUE(nlohmann::json::accept(*ReadWholeFile(settings.path))) << "the main file was broken";
    }
    const int seenSave = SaveStore::Load("version", -1, settings);
    EXPECT_GE(seenSave, saveVersion) << "went back to an older version";
    if (seenSave >= 0) {
      EXPECT_EQ(SaveStore::Load("payload", "", settings), Payload(seenSave));
      EXPECT_EQ(SaveStore::Load("stars", std::map<int, int>{}, settings), (std::map<int, int>{{seenSave, -seenSave}}));
    }
    ExpectBackupIsComplete(settings.path);

    if (seenPreferences > preferencesVersion || seenSave > saveVersion) {
      ++roundsWithProgress;
    }
    preferencesVersion = seenPreferences;
    saveVersion = seenSave;
  }
  SaveStore::ClearCache();

  // Guards against a test that passes because the child never got to save anything.
  EXPECT_GE(roundsWithProgress, kRoundsWithProgress);
  RecordProperty("rounds_with_progress", roundsWithProgress);
  RecordProperty("newest_saved_version", std::max(preferencesVersion, saveVersion));
}

}  // namespace
}  // namespace engine
