// The preference store: typed values, saving, damaged files and the process-wide instance.
#include "engine/platform/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::HasSubstr;

// Gives each test its own folder and a file path inside it. Stores opened on that path within one
// test share the file, and no other test sees it. The tests act as a restart would: one store
// changes values and saves, then a second store built on the same path shows what really reached
// the disk.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  TempDir _dir;
  // Must stay below _dir, since members are initialised in declaration order. Only the path is
  // made here, so a test begins with no file at it.
  std::filesystem::path _file = _dir / "prefs.json";
};

TEST_F(PreferenceStoreTest, EveryTypeRoundTripsExactlyThroughTheFile) {
  {
    // The inner scope ends the writing store before the reading one is built, so the values
    // checked below can only have come through the file.
    PreferenceStore store(_file);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    // 0.1f has no exact binary form. The checks below compare with EXPECT_EQ, not a tolerance, so
    // the text must carry enough digits to give back the very same float.
    store.SetFloat("volume", 0.1f);
    // Close to the smallest normal float (about 1.18e-38): printing a fixed number of decimals
    // would turn it into zero.
    store.SetFloat("tiny", -3.5e-38f);
    store.SetFloat("whole", 1.0f);  // written as 1.0, and must not come back as an int
    store.SetString("name", "Zoë \"the driver\"\n");
    store.SetString("empty", "");
    store.Save();
  }
  const PreferenceStore store(_file);
  EXPECT_FALSE(store.LoadedFromBackup());
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  EXPECT_EQ(store.GetFloat("tiny"), -3.5e-38f);
  EXPECT_EQ(store.GetFloat("whole"), 1.0f);
  // The stored type decides, not the look of the number: 1.0 is whole, yet the int getter gives
  // the default of -1.
  EXPECT_EQ(store.GetInt("whole", -1), -1);
  EXPECT_EQ(store.GetString("name"), "Zoë \"the driver\"\n");
  // An empty string is a value of its own. HasKey and the unused default together tell it apart
  // from a missing key.
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "default"), "");
}

TEST_F(PreferenceStoreTest, ChangesReachTheFileOnlyOnSave) {
  PreferenceStore store(_file);
  store.SetInt("music", 1);
  store.SetInt("sound", 1);
  // The temporary store reads the disk as it is at this moment, while `store` holds both keys in
  // memory only.
  EXPECT_FALSE(PreferenceStore(_file).HasKey("music"));

  store.Save();
  EXPECT_EQ(PreferenceStore(_file).GetInt("music"), 1);

  // Deleting follows the same rule as setting: gone from this store at once, still in the file
  // until the next Save.
  store.DeleteKey("music");
  EXPECT_FALSE(store.HasKey("music"));
  EXPECT_TRUE(PreferenceStore(_file).HasKey("music"));
  store.Save();
  EXPECT_FALSE(PreferenceStore(_file).HasKey("music"));
  EXPECT_TRUE(PreferenceStore(_file).HasKey("sound"));

  store.DeleteAll();
  store.Save();
  EXPECT_FALSE(PreferenceStore(_file).HasKey("sound"));
}

TEST_F(PreferenceStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  PreferenceStore store(_file);
  store.SetInt("int", 7);
  store.SetFloat("float", 2.5f);
  store.SetString("string", "5");
  // The second Set replaces the type along with the value, so GetInt below gives -1 and not the
  // earlier 3.
  store.SetInt("retyped", 3);
  store.SetString("retyped", "now a string");

  // Each loop lists the keys whose type differs from its getter's, plus a missing one. Nothing is
  // converted: the string "5" is not parsed into 5, and the int 7 is not widened to 7.0.
  for (const char* key : {"float", "string", "retyped", "missing"}) {
    EXPECT_EQ(store.GetInt(key, -1), -1) << key;
  }
  for (const char* key : {"int", "string", "retyped", "missing"}) {
    EXPECT_EQ(store.GetFloat(key, -1.0f), -1.0f) << key;
  }
  for (const char* key : {"int", "float", "missing"}) {
    EXPECT_EQ(store.GetString(key, "default"), "default") << key;
  }
  EXPECT_EQ(store.GetString("retyped"), "now a string");
}

TEST_F(PreferenceStoreTest, NonFiniteFloatsAreRefused) {
  PreferenceStore store(_file);
  store.SetFloat("volume", 0.5f);
  // JSON has no form for NaN or infinity, so the setter throws before changing anything: the 0.5
  // set earlier is still there at the end.
  EXPECT_THROW(store.SetFloat("volume", std::nanf("")), std::invalid_argument);
  EXPECT_THROW(store.SetFloat("volume", std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
}

// A whole file that can't be read as preferences: its backup's values, else an empty store; the
// damaged file is moved aside whole and the log says where.
TEST_F(PreferenceStoreTest, AnUnusableFileFallsBackToItsBackupOrStartsEmptyAndIsMovedAside) {
  // The last one is valid JSON but an array, which holds no keys. Each is passed on as a const
  // char*, so none may contain a zero byte, which would cut it short.
  const char* contents[] = {
      "{\"level\": {\"type\": \"int\", \"value\": 5",  // cut off mid-write
      "",
      "\177ELF\x01garbage",
      "[1, 2]",
  };
  // Its 4 differs from the 5 in the cut-off file and from the default of -1, so the value read
  // shows where it came from.
  const std::string goodBackup = R"({"level": {"type": "int", "value": 4}})";
  for (const char* content : contents) {
    for (const bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(content) + (withBackup ? ", good backup" : ", no backup"));
      // A new folder for every combination: DamagedCopies collects all copies beside the file, and
      // one left from an earlier round would break the check for exactly one.
      const TempDir dir;
      const auto file = dir / "prefs.json";
      WriteText(file, content);
      if (withBackup) {
        WriteText(dir / "prefs.json.bak", goodBackup);
      }
      // Must come before the store, which loads the file and logs about it in its constructor.
      const LogCapture log;

      const PreferenceStore store(file);

      EXPECT_EQ(store.LoadedFromBackup(), withBackup);
      EXPECT_EQ(store.GetInt("level", -1), withBackup ? 4 : -1);
      EXPECT_FALSE(std::filesystem::exists(file));
      EXPECT_EQ(platform_test::DamagedCopies(file), std::vector<std::string>{content});
      EXPECT_TRUE(log.Contains(file.string()));
      EXPECT_TRUE(log.Contains(".damaged-"));
    }
  }
}

// One bad entry costs that entry only: it takes the backup's entry when that one is good, else it
// is dropped and its getter gives the default. The rest of the file is kept, and so is a copy of
// the damaged file.
TEST_F(PreferenceStoreTest, OneDamagedEntryFallsBackToTheBackupsValueOrItsDefault) {
  const KeyRules rules = {IntRule("haptics", 0, 1)};
  // The third, 4294967296, is 2^32: cut to 32 bits it would become 0, which the rule allows, so
  // the damage would pass for a real setting.
  const char* damaged[] = {
      R"(1)",                                     // not a {"type", "value"} object
      R"({"type": "int", "value": "loud"})",      // not its own type
      R"({"type": "int", "value": 4294967296})",  // too large for an int
      R"({"type": "int", "value": 1.5})",         // a fraction
      R"({"type": "float", "value": 1e300})",     // too large for a float
      R"({"type": "colour", "value": 1})",        // a type the store doesn't have
      R"({"type": "string", "value": "1"})",      // not the type its rule wants
      R"({"type": "int", "value": 2})",           // out of its rule's range
  };
  struct Backup {
    const char* name;
    std::optional<std::string> entry;
    int expected;
  };
  // The rules hold for the backup too: its 7 is well formed but outside 0 to 1. The expected -1 is
  // the default passed to the getter and lies outside the rule, so it can't be mistaken for a
  // stored value.
  const Backup backups[] = {
      {"good backup", R"({"type": "int", "value": 0})", 0},
      {"damaged backup", R"({"type": "int", "value": 7})", -1},
      {"backup without the key", std::nullopt, -1},
  };
  for (const char* entry : damaged) {
    for (const Backup& backup : backups) {
      SCOPED_TRACE(std::string(entry) + ", " + backup.name);
      const TempDir dir;
      const auto file = dir / "prefs.json";
      // The name differs between file ("Zoë") and backup ("old"), which shows that only the
      // damaged key is looked up in the backup.
      const std::string content =
          std::string(R"({"name": {"type": "string", "value": "Zoë"}, "haptics": )") + entry + "}";
      WriteText(file, content);
      WriteText(dir / "prefs.json.bak", R"({"name": {"type": "string", "value": "old"})" +
                                            (backup.entry ? ", \"haptics\": " + *backup.entry : "") + "}");
      const LogCapture log;

      PreferenceStore store(file, rules);

      // Tells of a whole file replaced by its backup, so it stays false even when one entry was
      // taken from there.
      EXPECT_FALSE(store.LoadedFromBackup());
      EXPECT_EQ(store.GetString("name"), "Zoë");
      EXPECT_EQ(store.GetInt("haptics", -1), backup.expected);
      EXPECT_EQ(store.HasKey("haptics"), backup.expected != -1);
      EXPECT_TRUE(log.Contains("'" + file.string() + "': the key 'haptics'"));
      EXPECT_TRUE(log.Contains(backup.expected != -1 ? "using the backup's value 0" : "using its default"));
      EXPECT_EQ(platform_test::DamagedCopies(file), std::vector<std::string>{content});
      EXPECT_EQ(ReadText(file), content) << "the file itself changes only with the next save";

      store.Save();
      EXPECT_EQ(PreferenceStore(file, rules).GetInt("haptics", -1), backup.expected);
    }
  }
}

TEST_F(PreferenceStoreTest, GoodAndMissingEntriesAreNotDamage) {
  WriteText(_file, R"({"haptics": {"type": "int", "value": 1}, "id": {"type": "string", "value": ""}})");
  const LogCapture log;
  // "level" has a rule but no entry, which is normal for a key never saved. The 1 sits on the
  // upper end of its range, so the limits are inclusive, and TypeRule accepts an empty string.
  const PreferenceStore store(_file, {IntRule("haptics", 0, 1), IntRule("level", 0, 9), TypeRule("id", "string")});
  EXPECT_EQ(store.GetInt("haptics", -1), 1);
  EXPECT_EQ(store.GetInt("level", -1), -1);
  EXPECT_EQ(store.GetString("id", "default"), "");
  EXPECT_EQ(log.Count(LogSeverity::Warning), 0);
  EXPECT_TRUE(platform_test::DamagedCopies(_file).empty());
}

TEST_F(PreferenceStoreTest, SavesFromManyThreadsAtOnceKeepEveryValue) {
  PreferenceStore store(_file);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // `t` is copied because the loop goes on changing it. `store` is shared by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 20; ++i) {
        store.SetInt("thread" + std::to_string(t), i);
        store.Save();
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  const PreferenceStore reloaded(_file);
  for (int t = 0; t < 8; ++t) {
    // Each thread writes its own key in rising order, ending at 19. If an older state were written
    // over a newer one, some key would come back lower or be missing.
    EXPECT_EQ(reloaded.GetInt("thread" + std::to_string(t), -1), 19);
  }
}

TEST(Preferences, OpensPreferencesInTheDataFolderUntilReset) {
  TempDir first;
  TempDir second;
  SetDataFolder(first.Path());
  // The instance is process-wide, so one opened earlier on another folder has to be dropped before
  // this folder takes effect.
  ResetPreferences();

  Preferences().SetInt("haptics", 1);
  Preferences().Save();
  EXPECT_TRUE(std::filesystem::exists(first / "preferences.json"));

  SetDataFolder(second.Path());
  EXPECT_TRUE(Preferences().HasKey("haptics")) << "kept open until reset";
  ResetPreferences();
  EXPECT_FALSE(Preferences().HasKey("haptics"));

  // Back to the first folder: the 1 saved there is read from its file, untouched by the time spent
  // in the second.
  SetDataFolder(first.Path());
  ResetPreferences();
  EXPECT_EQ(Preferences().GetInt("haptics"), 1);
  // Leaves no open instance tied to a folder that is removed when this test ends.
  ResetPreferences();
}

}  // namespace
}  // namespace engine
