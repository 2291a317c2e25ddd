// The keyed save store: typed round trips, the memory cache, wrong types, and damaged files that
// are repaired from the backup or the defaults without losing their bytes.
#include "engine/platform/save_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {

// A game-side type saved through its own to_json/from_json.
struct Garage {
  std::string name;
  std::vector<int> spots;
  // Needed by the EXPECT_EQ that compares a loaded Garage with the saved one.
  bool operator==(const Garage&) const = default;
};
// Has to stand in Garage's own namespace, where the JSON library finds the generated functions by
// argument lookup. The generated from_json throws when a field is missing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Garage, name, spots)

namespace {

using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::HasSubstr;

// SaveStore is used through static calls and its cache outlives a test, so the fixture points the
// data folder at a new temporary one and empties the cache before and after each test. To act as a
// restart, tests call StoreCachedFile and then ClearCache, which forces the next Load back to the
// disk.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(_dir.Path());
    SaveStore::ClearCache();
  }
  // Runs before the members are destroyed, so the cache is already empty when _dir removes the
  // folder.
  void TearDown() override { SaveStore::ClearCache(); }

  TempDir _dir;
  std::filesystem::path _file = _dir / "save.json";
  // Built from _file, which is built from _dir, so the three must keep this order.
  SaveSettings _settings{_file.string()};
};

TEST_F(SaveStoreTest, EveryTypeRoundTripsExactlyThroughTheFile) {
  // Puts the extreme ints on both sides of the map, as a key and as a value, with a negative key
  // among them.
  const std::map<int, int> stars{{std::numeric_limits<int>::min(), -1}, {0, 3}, {12, std::numeric_limits<int>::max()}};
  const Garage garage{"North", {1, 4, 9}};
  SaveStore::Save("sound", false, _settings);
  SaveStore::Save("coins", std::numeric_limits<std::int32_t>::max(), _settings);
  SaveStore::Save("debt", std::numeric_limits<std::int32_t>::min(), _settings);
  SaveStore::Save("big", std::numeric_limits<std::int64_t>::max(), _settings);
  SaveStore::Save("small", std::numeric_limits<std::int64_t>::min(), _settings);
  SaveStore::Save("speed", 0.1f, _settings);
  SaveStore::Save("ratio", 0.1, _settings);
  // The smallest double above zero, a subnormal: too few digits or a flush to zero would lose it.
  SaveStore::Save("denormal", 4.9e-324, _settings);
  SaveStore::Save("name", "Zoë", _settings);
  SaveStore::Save("title", std::string("Lot \"A\"\n"), _settings);
  SaveStore::Save("stars", stars, _settings);
  SaveStore::Save("garage", garage, _settings);
  // Both calls are needed: the first writes the cache to the file, the second drops it. Without
  // the second, the loads below would be answered from memory and prove nothing about the file.
  SaveStore::StoreCachedFile(_settings);
  SaveStore::ClearCache();

  EXPECT_EQ(SaveStore::Load("sound", true, _settings), false);
  EXPECT_EQ(SaveStore::Load("coins", 0, _settings), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(SaveStore::Load("debt", 0, _settings), std::numeric_limits<std::int32_t>::min());
  // The type is spelled out because a plain 0 would make this a load as int, and an entry must be
  // loaded as the type it was saved with.
  EXPECT_EQ(SaveStore::Load<std::int64_t>("big", 0, _settings), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(SaveStore::Load<std::int64_t>("small", 0, _settings), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(SaveStore::Load("speed", 0.0f, _settings), 0.1f);
  EXPECT_EQ(SaveStore::Load("ratio", 0.0, _settings), 0.1);
  EXPECT_EQ(SaveStore::Load("denormal", 0.0, _settings), 4.9e-324);
  EXPECT_EQ(SaveStore::Load("name", "", _settings), "Zoë");
  EXPECT_EQ(SaveStore::Load<std::string>("title", "", _settings), "Lot \"A\"\n");
  EXPECT_EQ(SaveStore::Load("stars", std::map<int, int>{}, _settings), stars);
  EXPECT_EQ(SaveStore::Load("garage", Garage{}, _settings), garage);

  // The file keeps each value with its type, as other tools read it too.
  const auto document = nlohmann::json::parse(ReadText(_file));
  // Pins the form on disk, the type's name beside the value. A change to either would make
  // existing saves unreadable even if the round trips above still passed.
  EXPECT_EQ(document["debt"], (nlohmann::json{{"type", "int"}, {"value", std::numeric_limits<std::int32_t>::min()}}));
}

TEST_F(SaveStoreTest, ValuesLiveInTheCacheUntilStored) {
  EXPECT_FALSE(SaveStore::FileExists(_settings));
  // Loading a key that isn't there hands back the caller's default, with no file needed.
  EXPECT_EQ(SaveStore::Load("coins", 5, _settings), 5);

  SaveStore::Save("coins", 10, _settings);
  EXPECT_TRUE(SaveStore::KeyExists("coins", _settings));
  // FileExists counts a file that lives only in the cache, so it is true here while the disk has
  // none. After ClearCache both the key and the file are gone.
  EXPECT_TRUE(SaveStore::FileExists(_settings));
  EXPECT_FALSE(std::filesystem::exists(_file));

  SaveStore::ClearCache();
  EXPECT_FALSE(SaveStore::KeyExists("coins", _settings));
  EXPECT_FALSE(SaveStore::FileExists(_settings));

  SaveStore::Save("coins", 10, _settings);
  SaveStore::StoreCachedFile(_settings);
  SaveStore::Save("coins", 99, _settings);
  SaveStore::CacheFile(_settings);  // reloads from disk, dropping the unstored 99
  EXPECT_EQ(SaveStore::Load("coins", 0, _settings), 10);

  // A deletion also happens in the cache first and lasts beyond ClearCache only because it is
  // stored in between.
  SaveStore::DeleteKey("coins", _settings);
  EXPECT_FALSE(SaveStore::KeyExists("coins", _settings));
  SaveStore::StoreCachedFile(_settings);
  SaveStore::ClearCache();
  EXPECT_FALSE(SaveStore::KeyExists("coins", _settings));
  EXPECT_TRUE(SaveStore::FileExists(_settings)) << "the (now empty) file is still on disk";
}

TEST_F(SaveStoreTest, FilesAreCachedSeparatelyAndRelativePathsLiveInTheDataFolder) {
  const SaveSettings defaults;
  // Nothing here creates the Profiles folder, so storing has to.
  const SaveSettings profile = nlohmann::json{{"path", "Profiles/Second.json"}}.get<SaveSettings>();
  SaveStore::Save("coins", 1, defaults);
  // The same key in two files: a cache shared between them would let this 2 replace the 1.
  SaveStore::Save("coins", 2, profile);
  SaveStore::StoreCachedFile(defaults);
  SaveStore::StoreCachedFile(profile);
  SaveStore::ClearCache();

  EXPECT_TRUE(std::filesystem::exists(_dir / "SaveFile.json"));
  EXPECT_TRUE(std::filesystem::exists(_dir / "Profiles/Second.json"));
  EXPECT_EQ(SaveStore::Load("coins", 0, defaults), 1);
  EXPECT_EQ(SaveStore::Load("coins", 0, profile), 2);

  // Another data folder: the same relative path is another file.
  TempDir other;
  // The settings object stays the same, but its relative path is resolved against the data folder
  // of the moment.
  SetDataFolder(other.Path());
  EXPECT_EQ(SaveStore::ResolvePath(defaults), other / "SaveFile.json");
  SaveStore::Save("coins", 3, defaults);
  SaveStore::StoreCachedFile(defaults);
  EXPECT_TRUE(std::filesystem::exists(other / "SaveFile.json"));
  SetDataFolder(_dir.Path());
  // Read without clearing the cache after the switch back. If cached files were told apart by the
  // relative path alone, this would give the other folder's 3.
  EXPECT_EQ(SaveStore::Load("coins", 0, defaults), 1);
}

TEST(SaveSettings, ReadsFromAuthoredData) {
  // A missing path keeps the default, while a path of the wrong type throws below and is not
  // quietly replaced by it.
  EXPECT_EQ(nlohmann::json::object().get<SaveSettings>().path, "SaveFile.json");
  const nlohmann::json absolute = {{"path", "/abs/x.json"}};
  EXPECT_EQ(absolute.get<SaveSettings>().path, "/abs/x.json");
  const nlohmann::json wrongType = {{"path", 5}};
  EXPECT_THROW(wrongType.get<SaveSettings>(), nlohmann::json::type_error);
}

TEST_F(SaveStoreTest, LoadingAsTheWrongTypeNamesTheKey) {
  SaveStore::Save("coins", 3, _settings);
  // 2^40 doesn't fit an int, and its low 32 bits are all zero. Cut down silently it would read as
  // 0, the very default passed below, and look like a missing key.
  SaveStore::Save("score", std::int64_t{1} << 40, _settings);
  SaveStore::Save("garage", Garage{"North", {1}}, _settings);

  // Takes the load as a callable, since each case loads another type. ADD_FAILURE is reached only
  // if nothing was thrown, and an exception of another type leaves the lambda and fails the test.
  const auto expectError = [](auto load, const char* key) {
    try {
      load();
      ADD_FAILURE() << "no SaveStoreError for " << key;
    } catch (const SaveStoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr(std::string("'") + key + "'"));
    }
  };
  expectError([&] { SaveStore::Load("coins", std::string(), _settings); }, "coins");
  // The types must match exactly: an int is widened neither to a float nor, in the next case, to a
  // 64-bit integer.
  expectError([&] { SaveStore::Load("coins", 0.0f, _settings); }, "coins");
  expectError([&] { SaveStore::Load<std::int64_t>("coins", 0, _settings); }, "coins");
  expectError([&] { SaveStore::Load("coins", false, _settings); }, "coins");
  expectError([&] { SaveStore::Load("coins", Garage{}, _settings); }, "coins");
  expectError([&] { SaveStore::Load("score", 0, _settings); }, "score");
  expectError([&] { SaveStore::Load("garage", std::map<int, int>{}, _settings); }, "garage");
  // Both are kept as "json", so the mismatch is caught by the shape of the value instead.
  expectError([&] { SaveStore::Load("garage", std::vector<int>{}, _settings); }, "garage");
}

// One bad entry costs that entry only: the backup's entry for the key when that one is good, else
// the key reads as missing. A number that doesn't fit is never wrapped into a wrong one.
TEST_F(SaveStoreTest, OneDamagedEntryFallsBackToTheBackupsValueOrItsDefault) {
  // Set once for all rounds: rules are kept apart from the cached values, so the ClearCache in
  // each round leaves them in force.
  SaveStore::SetKeyRules(_settings, {IntRule("coins", 0, 1000)});
  struct Damage {
    const char* entry;
    const char* why;
  };
  // The reasons come in three stages: the entry's shape, then whether the value fits its own type,
  // then the rule for the key. So the float 1e300 is reported as an invalid float, though the rule
  // wants an int anyway. In the map, one number too large spoils the whole entry.
  const Damage damaged[] = {
      {R"(3)", "not a {\"type\", \"value\"} object"},
      {R"({"type": 3, "value": 3})", "not a {\"type\", \"value\"} object"},
      {R"({"type": "int"})", "not a {\"type\", \"value\"} object"},
      {R"({"type": "int", "value": 4294967296})", "not a valid 'int'"},
      {R"({"type": "int", "value": 2.5})", "not a valid 'int'"},
      {R"({"type": "int", "value": "three"})", "not a valid 'int'"},
      {R"({"type": "bool", "value": 1})", "not a valid 'bool'"},
      {R"({"type": "map<int,int>", "value": [[1, 2], [3, 99999999999]]})", "not a valid 'map<int,int>'"},
      {R"({"type": "float", "value": 1e300})", "not a valid 'float'"},
      {R"({"type": "string", "value": "5"})", "type 'string', not 'int'"},
      {R"({"type": "int", "value": -1})", "not an integer from 0 to 1000"},
  };
  struct Backup {
    const char* name;
    std::optional<std::string> entry;
    int expected;
  };
  // 1001 is one past the rule's upper limit, so a well-formed backup entry is turned down as well.
  const Backup backups[] = {
      {"good backup", R"({"type": "int", "value": 40})", 40},
      {"damaged backup", R"({"type": "int", "value": 1001})", -1},
      {"no backup", std::nullopt, -1},
  };
  for (const Damage& damage : damaged) {
    for (const Backup& backup : backups) {
      SCOPED_TRACE(std::string(damage.entry) + ", " + backup.name);
      SaveStore::ClearCache();
      // Removes the folder with the copies from the round before, which DamagedCopies would count
      // too. WriteText creates it again.
      std::filesystem::remove_all(_dir.Path());
      const std::string content =
          std::string(R"({"name": {"type": "string", "value": "Zoë"}, "coins": )") + damage.entry + "}";
      WriteText(_file, content);
      if (backup.entry) {
        WriteText(_dir / "save.json.bak", R"({"coins": )" + *backup.entry + "}");
      }
      const LogCapture log;

      // With the cache empty, this first Load reads the file, repairs the entry and logs it, so
      // the log capture has to be in place by now.
      EXPECT_EQ(SaveStore::Load("coins", -1, _settings), backup.expected);

      EXPECT_EQ(SaveStore::Load("name", "", _settings), "Zoë");
      EXPECT_EQ(SaveStore::KeyExists("coins", _settings), backup.expected != -1);
      EXPECT_TRUE(log.Contains("'" + _file.string() + "': the key 'coins'"));
      EXPECT_TRUE(log.Contains(damage.why));
      EXPECT_EQ(platform_test::DamagedCopies(_file), std::vector<std::string>{content});
      // Saves a key other than the damaged one: storing writes the whole cached file, so the
      // repaired state of "coins" goes with it.
      SaveStore::Save("name", "Zoë", _settings);
      SaveStore::StoreCachedFile(_settings);
      SaveStore::ClearCache();
      EXPECT_EQ(SaveStore::Load("coins", -1, _settings), backup.expected) << "the repair is what gets saved";
    }
  }
  // Takes the rules back, since the fixture's ClearCache would leave them in place.
  SaveStore::SetKeyRules(_settings, {});
}

// A whole file that can't be read as a save: its backup, else an empty save; either way the
// damaged file is moved aside whole, the log says where, and saving works again at once.
TEST_F(SaveStoreTest, AnUnusableFileFallsBackToItsBackupOrStartsEmptyAndIsMovedAside) {
  // The last one is valid JSON but an array, which can't hold keyed entries.
  const char* contents[] = {
      R"({"coins": {"type": "int", "val)",
      "",
      "\x89PNG\r\n\x1a\n garbage",
      "[]",
  };
  for (const char* content : contents) {
    for (const bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(content) + (withBackup ? ", good backup" : ", no backup"));
      SaveStore::ClearCache();
      std::filesystem::remove_all(_dir.Path());
      WriteText(_file, content);
      if (withBackup) {
        // Its 7 differs from the default of 0 passed below, so the two outcomes can't be confused.
        WriteText(_dir / "save.json.bak", R"({"coins": {"type": "int", "value": 7}})");
      }
      const LogCapture log;

      EXPECT_EQ(SaveStore::Load("coins", 0, _settings), withBackup ? 7 : 0);

      EXPECT_EQ(platform_test::DamagedCopies(_file), std::vector<std::string>{content});
      EXPECT_TRUE(log.Contains(_file.string()));
      EXPECT_TRUE(log.Contains(withBackup ? "using its backup" : "starting from the defaults"));
      // The damaged file has been moved away, so this also shows that a save can be written anew
      // where it stood.
      SaveStore::Save("coins", 8, _settings);
      SaveStore::StoreCachedFile(_settings);
      SaveStore::ClearCache();
      EXPECT_EQ(SaveStore::Load("coins", 0, _settings), 8);
      EXPECT_EQ(platform_test::DamagedCopies(_file), std::vector<std::string>{content}) << "still kept after saving";
    }
  }
}

TEST_F(SaveStoreTest, NonFiniteNumbersAreRefused) {
  EXPECT_THROW(SaveStore::Save("speed", std::nan(""), _settings), SaveStoreError);
  EXPECT_THROW(SaveStore::Save("speed", -std::numeric_limits<float>::infinity(), _settings), SaveStoreError);
  // Refused before it reaches the cache: neither attempt, the double NaN or the float infinity,
  // leaves a key behind.
  EXPECT_FALSE(SaveStore::KeyExists("speed", _settings));
}

TEST_F(SaveStoreTest, InitRepairsADamagedDefaultSaveAtStartUp) {
  WriteText(_dir / "SaveFile.json", "{oops");
  const LogCapture log;
  // No Load comes between this and the checks, so Init itself must read and repair the default
  // file.
  SaveStore::Init();
  EXPECT_TRUE(log.Contains((_dir / "SaveFile.json").string()));
  EXPECT_EQ(platform_test::DamagedCopies(_dir / "SaveFile.json"), std::vector<std::string>{"{oops"});

  WriteText(_dir / "SaveFile.json", R"({"coins": {"type": "int", "value": 7}})");
  // Has to read the disk again: the cache still holds the empty save from the first Init, which
  // would give 0 below.
  SaveStore::Init();
  EXPECT_EQ(SaveStore::Load("coins", 0), 7);
}

}  // namespace
}  // namespace engine
