// Typed preference helpers, the deferred serializer flush, the levelled log and persistence.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/kit/log.h"
#include "game/kit/persistent_scene_object.h"
#include "game/kit/preference_helper.h"
#include "game/kit/preference_serializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace OstrelKit::Common;

namespace {

// Runs the preference helpers against a real store in a temporary folder, with Settings as the
// sample record that travels through JSON. The fixture gives each test its own folder and resets
// the preferences before and after, so no stored key leaks into the next test. Whether a flush
// happened is read from the disk: a test deletes the preferences file, calls Save and looks
// whether the file is back. The log and persistence tests need no folder and stand outside the
// fixture.
struct Settings {
  int volume = 0;
  std::string name;
  bool operator==(const Settings&) const = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both functions must stay in
// the same namespace as Settings.
void to_json(nlohmann::json& j, const Settings& s) { j = {{"volume", s.volume}, {"name", s.name}}; }
void from_json(const nlohmann::json& j, Settings& s) {
  // at() throws when the key is missing, so a record without its fields fails to load instead of
  // coming out half filled.
  j.at("volume").get_to(s.volume);
  j.at("name").get_to(s.name);
}

class PreferencesKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder.
    folder = std::filesystem::temp_directory_path() /
             ("velmora-kit-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that broke off may have left a folder of the same name, so it is cleared before the
    // store is pointed at it.
    std::filesystem::remove_all(folder);
    SetDataFolder(folder);
    ResetPreferences();
  }
  void TearDown() override {
    ResetPreferences();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::file_time_type FileTime() { return std::filesystem::last_write_time(Preferences().File()); }
  std::filesystem::path folder;
};

TEST_F(PreferencesKitTest, BoolsAreOneAndZeroAndAnythingElseReadsFalse) {
  EXPECT_TRUE(PreferenceHelper::GetBool("missing", true));
  EXPECT_FALSE(PreferenceHelper::GetBool("missing", false));
  PreferenceHelper::SetBool("flag", false);
  EXPECT_FALSE(PreferenceHelper::GetBool("flag", true));
  // 2 is neither of the two stored forms. It reads false although the default is true, so the
  // default applies to a missing key and not to an odd value.
  Preferences().SetInt("flag", 2);
  EXPECT_FALSE(PreferenceHelper::GetBool("flag", true));
  PreferenceHelper::SetBool("flag", true);
  EXPECT_EQ(Preferences().GetInt("flag", 0), 1);
}

TEST_F(PreferencesKitTest, RecordsRoundTripAndBadTextReadsAsTheDefault) {
  // Differs from a default Settings in both fields, so an empty record cannot pass for the
  // fallback.
  Settings fallback{1, "fallback"};
  EXPECT_EQ(PreferenceSerializer::GetData("settings", fallback), fallback);
  Preferences().SetString("settings", "");
  EXPECT_EQ(PreferenceSerializer::GetData("settings", fallback), fallback);
  Preferences().SetString("settings", "{not json");
  EXPECT_EQ(PreferenceSerializer::GetData("settings", fallback), fallback);
  // Valid JSON this time, but without "volume", so the failure comes from from_json and not from
  // the parser.
  Preferences().SetString("settings", R"({"other": 3})");
  EXPECT_EQ(PreferenceSerializer::GetData("settings", fallback), fallback);

  Settings stored{7, "seven"};
  EXPECT_TRUE(PreferenceSerializer::SetData("settings", stored));
  EXPECT_EQ(PreferenceSerializer::GetData("settings", fallback), stored);
}

TEST_F(PreferencesKitTest, SaveFlushesOnlyWhenSomethingWasSet) {
  PreferenceSerializer::SetData("settings", Settings{2, "two"});
  PreferenceSerializer::Save();
  ASSERT_TRUE(std::filesystem::exists(Preferences().File()));
  // With the file gone, a second flush would show itself by creating it again.
  std::filesystem::remove(Preferences().File());
  PreferenceSerializer::Save();  // nothing new: no flush, so no file reappears
  EXPECT_FALSE(std::filesystem::exists(Preferences().File()));
}

TEST_F(PreferencesKitTest, FailedSetKeepsThePreviousTextAndStillMarksAChange) {
  PreferenceSerializer::SetData("value", 1.5);
  PreferenceSerializer::Save();
  std::filesystem::remove(Preferences().File());
  // Text that is not valid UTF-8 cannot be written as JSON; the serializer reports false.
  EXPECT_FALSE(PreferenceSerializer::SetData("value", std::string("\xff\xfe")));
  EXPECT_EQ(Preferences().GetString("value", ""), "1.5");
  // Nothing new was stored, yet the file returns, because the refused set counted as a change.
  PreferenceSerializer::Save();
  EXPECT_TRUE(std::filesystem::exists(Preferences().File()));
}

TEST(KitLogTest, LevelsFilterMessages) {
  struct Case {
    LogLevel level;
    int expected;  // of the five calls below
  };
  // Each number is how many of the five calls are at least as severe as the level: Warn lets Warn
  // and Error through, hence 2.
  for (Case c : {Case{LogLevel::Suppress, 0}, Case{LogLevel::Error, 1}, Case{LogLevel::Warn, 2}, Case{LogLevel::Info, 3},
                 Case{LogLevel::Debug, 4}, Case{LogLevel::Verbose, 5}}) {
    Log::SetLogLevel(c.level);
    LogCapture capture;
    Log::Verbose("v");
    Log::Debug("d");
    Log::Info("i");
    Log::Warn("w");
    Log::Error(42);
    EXPECT_EQ(static_cast<int>(capture.Entries().size()), c.expected) << static_cast<int>(c.level);
  }
  // The level is shared state and the loop left it at Verbose, so it is set again before the next
  // check.
  Log::SetLogLevel(LogLevel::Debug);
  LogCapture capture;
  Log::Verbose("dropped at the initial level");
  Log::Warn("careful");
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].severity, LogSeverity::Warning);
  EXPECT_EQ(capture.Entries()[0].text, "careful");
}

TEST(PersistentSceneObjectTest, KeepsItsObjectAndChildrenAcrossASceneLoad) {
  World::RegisterScene("PersistentSceneObjectTest.Next", [](World&) {});
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  auto& keeper = world.CreateObject("keeper");
  auto& child = world.CreateObject("child", &keeper);
  keeper.AddComponent<PersistentSceneObject>();
  auto& plain = world.CreateObject("plain");
  // These references turn false once their object is destroyed, so they can be tested after the
  // load where a plain reference could not.
  Ref<SceneObject> refChild(child), refPlain(plain);
  world.LoadScene("PersistentSceneObjectTest.Next");
  runner.RunFrames(1);
  EXPECT_TRUE(refChild);
  EXPECT_FALSE(refPlain);
}

}  // namespace
