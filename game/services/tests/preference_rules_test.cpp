// Every preference key of the services damaged in turn (a wrong type, a value its owner never
// writes, missing), with and without a good backup: the key reads the backup's value or its
// default, the other keys keep theirs, and the damaged file is kept beside the store.
#include "game/services/preference_rules.h"

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/tests/temp_dir.h"
#include "game/services/analytics_manager.h"
#include "game/services/game_analytics_sdk.h"
#include "game/services/haptic_manager.h"
#include "game/services/max_sdk.h"
#include "game/services/sound_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace {

using engine::platform_test::DamagedCopies;
using engine::platform_test::TempDir;
using engine::platform_test::WriteText;
using nlohmann::json;
using Tandri::Haptics::HapticManager;
using Tandri::ThirdPartySdk::GameAnalyticsSdk;
using Tandri::ThirdPartySdk::MaxSdk;
using Velmora::AnalyticsManager;

// Runs a table of damaged keys against real files, each row twice in a folder of its own. A main
// file is made from MainPreferences with one key replaced or erased, and one of the two runs also
// gets a backup made from BackupPreferences. The data folder is then pointed there and the store
// reset, so that the reads which follow work from those files. Read fetches the damaged key first
// and the untouched ones after it; the log and the kept copies are checked last. The fixture
// registers the rules beforehand and clears them afterwards.
json Entry(const char* type, json value) { return {{"type", type}, {"value", std::move(value)}}; }

// One letter per file and key, so a result shows where it came from: 'a' and 'b' are the main
// file's ids, 'c' and 'd' the backup's. They pass the rules as 32 lower-case letters; the table
// shows that 32 times 'B' does not.
const std::string kMainCustomId(32, 'a'), kBackupCustomId(32, 'c');
const std::string kMainUserId(32, 'b'), kBackupUserId(32, 'd');

// Haptics and sound off in both, so that falling back to the default (on) shows.
json MainPreferences() {
  return {{AnalyticsManager::LevelStartKey, Entry("int", 7)},
          {AnalyticsManager::LevelCompleteKey, Entry("int", 6)},
          {GameAnalyticsSdk::CustomIdKey, Entry("string", kMainCustomId)},
          {MaxSdk::UserIdKey, Entry("string", kMainUserId)},
          {HapticManager::IsEnabledKey, Entry("int", 0)},
          {Velmora::SoundManager::IsEnabledKey, Entry("int", 0)}};
}
json BackupPreferences() {
  // The numbers and ids differ from the main file's, so reading "5" for the level start can only
  // mean the backup was used, as the main file holds 7 and the default is 0.
  return {{AnalyticsManager::LevelStartKey, Entry("int", 5)},
          {AnalyticsManager::LevelCompleteKey, Entry("int", 4)},
          {GameAnalyticsSdk::CustomIdKey, Entry("string", kBackupCustomId)},
          {MaxSdk::UserIdKey, Entry("string", kBackupUserId)},
          {HapticManager::IsEnabledKey, Entry("int", 0)},
          {Velmora::SoundManager::IsEnabledKey, Entry("int", 0)}};
}

// A key as its owner reads it.
std::string Read(const std::string& key) {
  auto& preferences = engine::Preferences();
  // The switches are read through their owners, because the default (on) is applied there and a
  // plain read of the number would not show it.
  if (key == HapticManager::IsEnabledKey) return HapticManager::IsEnabled() ? "on" : "off";
  if (key == Velmora::SoundManager::IsEnabledKey) return Velmora::SoundManager::IsEnabled() ? "on" : "off";
  // The fallback of 0 is what the table expects as "0" when the key is missing or has no good
  // backup.
  if (key == AnalyticsManager::LevelStartKey || key == AnalyticsManager::LevelCompleteKey)
    return std::to_string(preferences.GetInt(key, 0));
  return preferences.GetString(key);
}

class PreferenceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { Velmora::RegisterPreferenceRules(); }
  void TearDown() override {
    // The loaded store is dropped before the rules are emptied, so nothing read under these rules
    // is left for the next test.
    engine::ResetPreferences();
    engine::SetPreferenceRules({});
  }
};

TEST_F(PreferenceRulesTest, ADamagedKeyFallsBackToTheBackupOrItsDefault) {
  struct Case {
    const char* key;
    const char* damage;
    std::optional<json> entry;  // none: the key is missing
    std::string withBackup, withoutBackup;
  };
  // A missing key is not damage, so its rows expect the default in both columns: with 5 in the
  // backup, a missing level start still reads "0", while a start of -1 reads "5". Type is judged
  // apart from value, hence 6.0 as a float is refused where the int 6 is good.
  const Case cases[] = {
      {AnalyticsManager::LevelStartKey, "wrong type", Entry("string", "7"), "5", "0"},
      {AnalyticsManager::LevelStartKey, "out of range", Entry("int", -1), "5", "0"},
      {AnalyticsManager::LevelStartKey, "missing", std::nullopt, "0", "0"},
      {AnalyticsManager::LevelCompleteKey, "wrong type", Entry("float", 6.0), "4", "0"},
      {AnalyticsManager::LevelCompleteKey, "out of range", Entry("int", -2), "4", "0"},
      {AnalyticsManager::LevelCompleteKey, "missing", std::nullopt, "0", "0"},
      {GameAnalyticsSdk::CustomIdKey, "wrong type", Entry("int", 5), kBackupCustomId, ""},
      {GameAnalyticsSdk::CustomIdKey, "out of range", Entry("string", "not-an-id"), kBackupCustomId, ""},
      {GameAnalyticsSdk::CustomIdKey, "missing", std::nullopt, "", ""},
      {MaxSdk::UserIdKey, "wrong type", Entry("float", 1.5), kBackupUserId, ""},
      {MaxSdk::UserIdKey, "out of range", Entry("string", std::string(32, 'B')), kBackupUserId, ""},
      {MaxSdk::UserIdKey, "missing", std::nullopt, "", ""},
      {HapticManager::IsEnabledKey, "wrong type", Entry("string", "0"), "off", "on"},
      {HapticManager::IsEnabledKey, "out of range", Entry("int", 2), "off", "on"},
      {HapticManager::IsEnabledKey, "missing", std::nullopt, "on", "on"},
      {Velmora::SoundManager::IsEnabledKey, "wrong type", Entry("float", 0.0), "off", "on"},
      {Velmora::SoundManager::IsEnabledKey, "out of range", Entry("int", -1), "off", "on"},
      {Velmora::SoundManager::IsEnabledKey, "missing", std::nullopt, "on", "on"},
  };
  for (const Case& c : cases) {
    for (const bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(c.key) + " " + c.damage + (withBackup ? ", good backup" : ", no backup"));
      const TempDir dir;
      const auto file = dir / "preferences.json";
      json preferences = MainPreferences();
      if (c.entry) {
        preferences[c.key] = *c.entry;
      } else {
        preferences.erase(c.key);
      }
      // Kept to compare with the copy of the damaged file, which must match it byte for byte.
      const std::string bytes = preferences.dump(2);
      WriteText(file, bytes);
      if (withBackup) WriteText(dir / "preferences.json.bak", BackupPreferences().dump(2));
      engine::SetDataFolder(dir.Path());
      engine::ResetPreferences();
      // Capturing starts before the first read, so a report made while the files are loaded is
      // caught.
      const engine::LogCapture log;

      EXPECT_EQ(Read(c.key), withBackup ? c.withBackup : c.withoutBackup);

      // Held in a named variable because items() refers to the object it is called on, and a
      // temporary would be gone before the loop body ran.
      const json main = MainPreferences();
      for (const auto& [key, entry] : main.items()) {
        if (key == c.key) continue;
        const json& value = entry["value"];
        const bool isSwitch = key == HapticManager::IsEnabledKey || key == Velmora::SoundManager::IsEnabledKey;
        // Strings are taken with get, as dump would put quotes round them; numbers go through
        // dump, so 7 gives "7".
        const std::string expected = isSwitch ? "off" : value.is_string() ? value.get<std::string>() : value.dump();
        EXPECT_EQ(Read(key), expected) << key;
      }
      if (c.entry) {
        EXPECT_TRUE(log.Contains("'" + file.string() + "': the key '" + c.key + "'"));
        // Exactly one copy, even though several keys have been read by now.
        EXPECT_EQ(DamagedCopies(file), std::vector<std::string>{bytes});
      } else {
        // An absent key is normal on a first run, so it must neither warn nor leave a copy behind.
        EXPECT_EQ(log.Count(engine::LogSeverity::Warning), 0);
        EXPECT_TRUE(DamagedCopies(file).empty());
      }
      // Drops the loaded store while this run's folder still exists; `dir` ends with the
      // iteration.
      engine::ResetPreferences();
    }
  }
}

}  // namespace
