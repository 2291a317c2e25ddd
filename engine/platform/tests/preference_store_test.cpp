// The preference store: typed values, saving, damaged files and the process-wide instance.
#include "engine/platform/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::HasSubstr;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  TempDir _dir;
  std::filesystem::path _file = _dir / "prefs.json";
};

TEST_F(PreferenceStoreTest, EveryTypeRoundTripsExactlyThroughTheFile) {
  {
    PreferenceStore store(_file);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    store.SetFloat("volume", 0.1f);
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
  EXPECT_EQ(store.GetInt("whole", -1), -1);
  EXPECT_EQ(store.GetString("name"), "Zoë \"the driver\"\n");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "default"), "");
}

TEST_F(PreferenceStoreTest, ChangesReachTheFileOnlyOnSave) {
  PreferenceStore store(_file);
  store.SetInt("music", 1);
  store.SetInt("sound", 1);
  EXPECT_FALSE(PreferenceStore(_file).HasKey("music"));

  store.Save();
  EXPECT_EQ(PreferenceStore(_file).GetInt("music"), 1);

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
  store.SetInt("retyped", 3);
  store.SetString("retyped", "now a string");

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
  EXPECT_THROW(store.SetFloat("volume", std::nanf("")), std::invalid_argument);
  EXPECT_THROW(store.SetFloat("volume", std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
}

TEST_F(PreferenceStoreTest, DamagedFileIsReportedByNameAndLeftUntouched) {
  const char* contents[] = {
      "{\"volume\": {\"type\": \"float\", \"value\": 0.5",  // cut off mid-write
      "[1, 2]",
      "{\"volume\": 0.5}",
      "{\"volume\": {\"type\": \"int\", \"value\": \"loud\"}}",
      "{\"volume\": {\"type\": \"int\", \"value\": 4294967296}}",
      "{\"volume\": {\"type\": \"int\", \"value\": 1.5}}",
      "{\"volume\": {\"type\": \"float\", \"value\": 1e300}}",
      "{\"volume\": {\"type\": \"colour\", \"value\": 1}}",
  };
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    WriteText(_file, content);
    try {
      PreferenceStore store(_file);
      ADD_FAILURE() << "no error";
    } catch (const CorruptFileError& error) {
      EXPECT_THAT(error.what(), HasSubstr(_file.string()));
    }
    EXPECT_EQ(ReadText(_file), content);
    EXPECT_FALSE(std::filesystem::exists(_dir / "prefs.json.bak"));
  }
}

TEST_F(PreferenceStoreTest, DamagedFileFallsBackToTheBackup) {
  {
    PreferenceStore store(_file);
    store.SetInt("level", 4);
    store.Save();
    store.SetInt("level", 5);
    store.Save();
  }
  WriteText(_file, "{\"level\": {\"ty");

  const PreferenceStore store(_file);

  EXPECT_TRUE(store.LoadedFromBackup());
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_EQ(ReadText(_file), "{\"level\": {\"ty");
}

TEST_F(PreferenceStoreTest, SavesFromManyThreadsAtOnceKeepEveryValue) {
  PreferenceStore store(_file);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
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
    EXPECT_EQ(reloaded.GetInt("thread" + std::to_string(t), -1), 19);
  }
}

TEST(Preferences, OpensPreferencesInTheDataFolderUntilReset) {
  TempDir first;
  TempDir second;
  SetDataFolder(first.Path());
  ResetPreferences();

  Preferences().SetInt("haptics", 1);
  Preferences().Save();
  EXPECT_TRUE(std::filesystem::exists(first / "preferences.json"));

  SetDataFolder(second.Path());
  EXPECT_TRUE(Preferences().HasKey("haptics")) << "kept open until reset";
  ResetPreferences();
  EXPECT_FALSE(Preferences().HasKey("haptics"));

  SetDataFolder(first.Path());
  ResetPreferences();
  EXPECT_EQ(Preferences().GetInt("haptics"), 1);
  ResetPreferences();
}

}  // namespace
}  // namespace engine
