// A player's data folder damaged in every way a key or a whole file can be, started headless in
// the real scene "Main": the game reaches its home screen, plays, and the damaged bytes are kept
// beside the file.
#include "game/scenes/tests/tap_player.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/sdk/analytics_service.h"
#include "engine/platform/sdk/haptics_player.h"
#include "engine/platform/tests/temp_dir.h"
#include "engine/platform/write_behind.h"
#include "game/progression/complete_canvas.h"
#include "game/progression/home_ui.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"
#include "game/services/haptic_manager.h"
#include "game/ui/coin_ui.h"
#include "game/ui/game_ui.h"
#include "game/ui/header_ui.h"
#include "game/ui/play_button_ui.h"
#include "game/ui/transition_canvas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;
using engine::platform_test::DamagedCopies;
using engine::platform_test::ReadText;
using engine::platform_test::WriteText;
using nlohmann::json;

namespace {

json Entry(const char* type, json value) { return {{"type", type}, {"value", std::move(value)}}; }
json Coins(int coins) { return Entry("map<int,int>", json::array({json::array({1, coins})})); }

constexpr const char* kMainId = "0123456789abcdef0123456789abcdef";
constexpr const char* kBackupId = "fedcba9876543210fedcba9876543210";

// A player at level 7 with 250 coins; the backup is the save before, at level 5 with 90 coins.
// Neither has a completed level on record, which keeps the start-up repair of the level (it moves
// a level at or below the completed one past it) out of the way of the level each case expects.
json MainSave() {
  return {{"UserId", Entry("string", kMainId)},
          {"InstallVersion", Entry("string", "0.0.9")},
          {"InstallTime", Entry("string", "2024010203")},
          {"Level", Entry("int", 7)},
          {"PresentCount", Entry("int", 5)},
          {"MissionProgress", Entry("int", 4)},
          {"IsFirstPlay", Entry("bool", false)},
          {"IsFirstRetry", Entry("bool", false)},
          {"Inventory", Coins(250)}};
}
json BackupSave() {
  return {{"UserId", Entry("string", kBackupId)},
          {"InstallVersion", Entry("string", "0.0.8")},
          {"InstallTime", Entry("string", "2023120100")},
          {"Level", Entry("int", 5)},
          {"CompletedLevel", Entry("int", 2)},
          {"PresentCount", Entry("int", 3)},
          {"MissionProgress", Entry("int", 2)},
          {"IsFirstPlay", Entry("bool", false)},
          {"IsFirstRetry", Entry("bool", false)},
          {"Inventory", Coins(90)}};
}

// Every key as the save data reads it, so that a case can say which keys must be untouched.
std::string Read(const std::string& key) {
  if (key == SaveData::UserIdKey) return SaveData::UserId();
  if (key == SaveData::InstallVersionKey) return SaveData::InstallVersion();
  if (key == SaveData::InstallTimeKey) return SaveData::InstallTime();
  if (key == SaveData::LevelKey) return std::to_string(SaveData::Level());
  if (key == SaveData::CompletedLevelKey) return std::to_string(SaveData::CompletedLevel());
  if (key == SaveData::PresentCountKey) return std::to_string(SaveData::PresentCount());
  if (key == SaveData::MissionProgressKey) return std::to_string(SaveData::MissionProgress());
  if (key == SaveData::IsFirstPlayKey) return SaveData::IsFirstPlay() ? "true" : "false";
  if (key == SaveData::IsFirstRetryKey) return SaveData::IsFirstRetry() ? "true" : "false";
  std::string text;
  for (auto [item, count] : SaveData::Inventory()) text += std::to_string(item) + ":" + std::to_string(count) + " ";
  return text;
}

class DamagedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("velmora-damaged-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::sdk::AnalyticsService::Reset();
    engine::sdk::HapticsPlayer::Reset();
    RegisterScenes();
  }
  void TearDown() override {
    Forget();
    std::filesystem::remove_all(folder);
  }
  // The process ends: nothing of the last run stays in memory.
  void Forget() {
    player.reset();
    runner.reset();
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
  }
  // A fresh data folder holding `files` (name -> bytes).
  void Install(const std::map<std::string, std::string>& files) {
    Forget();
    std::filesystem::remove_all(folder);
    engine::SetDataFolder(folder);
    for (const auto& [name, bytes] : files) WriteText(folder / name, bytes);
  }
  void Launch() {
    runner = std::make_unique<engine::HeadlessRunner>();
    // Frames counted as in every scene test: a win's write waited for in the next frame.
    engine::WriteBehind::Of(world()).SetWaitsBlock(true);
    player = std::make_unique<TapPlayer>(*runner);
    runner->Start(kMainSceneName);
    runner->RunFrames(30);  // long enough for the coin counter to count up to a bonus
  }

  engine::World& world() { return runner->GetWorld(); }
  HomeUI& Home() { return *world().FindObjectOfType<HomeUI>(true); }
  std::string HomeLabel() { return Home()._playButtonUI->_levelLabel->GetText(); }
  std::string CoinCounter() { return world().FindObjectOfType<CoinUI>(true)->_animCounter->_counterLabel->GetText(); }
  bool AtHome() {
    return Home().GetSceneObject().ActiveInHierarchy() && !Home()._missionUI->GetSceneObject().ActiveSelf();
  }
  // Presses play and answers the in-game header's label once the first stage is open.
  std::string PlayAndReadHeader() {
    player->Tap(*Home()._playButtonUI->_button.Get());
    auto& curtain = *Wirra::Game::TransitionCanvas::Instance()->_animator;
    const bool open = runner->RunUntil(
        [&] {
          auto state = curtain.GetCurrentStateInfo();
          return player->Controller().CurrentStage() && state.IsName("Hide") && state.normalizedTime >= 1;
        },
        120);
    return open ? world().FindObjectOfType<GameUI>(true)->_header->_levelLabel->GetText() : "never opened";
  }
  std::filesystem::path SaveFile() { return folder / "SaveFile.json"; }

  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessRunner> runner;
  std::unique_ptr<TapPlayer> player;
};

// One key of an otherwise good save damaged (or missing), with and without a good backup.
TEST_F(DamagedDataTest, ADamagedKeyOfTheSaveFallsBackToTheBackupOrItsDefaultAndTheGamePlays) {
  const std::string newId = "a new id";
  struct Case {
    const char* key;
    const char* damage;
    std::optional<json> entry;              // none: the key is missing
    std::string withBackup, withoutBackup;  // the key's value once the game is at home
    const char *labelWith, *labelWithout;
    const char *coinsWith, *coinsWithout;
  };
  const Case cases[] = {
      {"UserId", "wrong type", Entry("int", 5), kBackupId, newId, "Level 7", "Level 7", "250", "250"},
      {"UserId", "out of range", Entry("string", "not-an-id"), kBackupId, newId, "Level 7", "Level 7", "250", "250"},
      {"UserId", "missing", std::nullopt, newId, newId, "Level 7", "Level 7", "250", "250"},
      {"InstallVersion", "wrong type", Entry("bool", true), "0.0.8", "", "Level 7", "Level 7", "250", "250"},
      {"InstallVersion", "missing", std::nullopt, "", "", "Level 7", "Level 7", "250", "250"},
      {"InstallTime", "wrong type", Entry("int", 2024010203), "2023120100", "", "Level 7", "Level 7", "250", "250"},
      {"InstallTime", "out of range", Entry("string", "yesterday"), "2023120100", "", "Level 7", "Level 7", "250",
       "250"},
      {"InstallTime", "missing", std::nullopt, "", "", "Level 7", "Level 7", "250", "250"},
      {"Level", "wrong type", Entry("string", "7"), "5", "1", "Level 5", "Level 1", "250", "250"},
      {"Level", "out of range", Entry("int", 0), "5", "1", "Level 5", "Level 1", "250", "250"},
      {"Level", "missing", std::nullopt, "1", "1", "Level 1", "Level 1", "250", "250"},
      {"CompletedLevel", "wrong type", Entry("float", 3.0), "2", "0", "Level 7", "Level 7", "250", "250"},
      {"CompletedLevel", "out of range", Entry("int", 0), "2", "0", "Level 7", "Level 7", "250", "250"},
      {"CompletedLevel", "missing", std::nullopt, "0", "0", "Level 7", "Level 7", "250", "250"},
      {"PresentCount", "wrong type", Entry("bool", true), "3", "0", "Level 7", "Level 7", "250", "250"},
      {"PresentCount", "out of range", Entry("int", -1), "3", "0", "Level 7", "Level 7", "250", "250"},
      {"PresentCount", "missing", std::nullopt, "0", "0", "Level 7", "Level 7", "250", "250"},
      {"MissionProgress", "wrong type", Entry("string", "4"), "2", "0", "Level 7", "Level 7", "250", "250"},
      {"MissionProgress", "out of range", Entry("int", -1), "2", "0", "Level 7", "Level 7", "250", "250"},
      {"MissionProgress", "missing", std::nullopt, "0", "0", "Level 7", "Level 7", "250", "250"},
      // A first play by default, which pays the bonus (and is over once the home screen is up).
      {"IsFirstPlay", "wrong type", Entry("int", 0), "false", "false", "Level 7", "Level 7", "250", "350"},
      {"IsFirstPlay", "missing", std::nullopt, "false", "false", "Level 7", "Level 7", "350", "350"},
      {"IsFirstRetry", "wrong type", Entry("string", "no"), "false", "true", "Level 7", "Level 7", "250", "250"},
      {"IsFirstRetry", "missing", std::nullopt, "true", "true", "Level 7", "Level 7", "250", "250"},
      {"Inventory", "wrong type", Entry("int", 250), "1:90 ", "", "Level 7", "Level 7", "90", "0"},
      {"Inventory", "out of range", Entry("map<int,int>", json::parse("[[1, 99999999999]]")), "1:90 ", "", "Level 7",
       "Level 7", "90", "0"},
      {"Inventory", "missing", std::nullopt, "", "", "Level 7", "Level 7", "0", "0"},
  };
  for (const Case& c : cases) {
    for (const bool withBackup : {true, false}) {
      if (!c.entry && !withBackup) continue;  // a missing key never looks at the backup
      SCOPED_TRACE(std::string(c.key) + " " + c.damage + (withBackup ? ", good backup" : ", no backup"));
      json save = MainSave();
      if (c.entry) {
        save[c.key] = *c.entry;
      } else {
        save.erase(c.key);
      }
      const std::string bytes = save.dump(2);
      std::map<std::string, std::string> files{{"SaveFile.json", bytes}};
      if (withBackup) files["SaveFile.json.bak"] = BackupSave().dump(2);
      Install(files);
      engine::LogCapture log;

      Launch();

      ASSERT_TRUE(AtHome());
      EXPECT_EQ(HomeLabel(), withBackup ? c.labelWith : c.labelWithout);
      EXPECT_EQ(CoinCounter(), withBackup ? c.coinsWith : c.coinsWithout);
      const std::string& expected = withBackup ? c.withBackup : c.withoutBackup;
      if (expected == newId) {
        EXPECT_NE(SaveData::UserId(), kMainId);
        EXPECT_NE(SaveData::UserId(), kBackupId);
        EXPECT_EQ(SaveData::UserId().size(), 32u);
      } else {
        EXPECT_EQ(Read(c.key), expected);
      }
      // Every other key as it was, except what a first play itself changes (the flag and the coins,
      // checked above).
      const json main = MainSave();
      for (const auto& [key, entry] : main.items()) {
        if (key == c.key || key == SaveData::IsFirstPlayKey || key == SaveData::InventoryKey) continue;
        const json& value = entry["value"];
        EXPECT_EQ(Read(key), value.is_string() ? value.get<std::string>() : value.dump()) << key;
      }
      if (c.entry) {
        EXPECT_TRUE(log.Contains("'" + SaveFile().string() + "': the key '" + c.key + "'"));
        EXPECT_EQ(DamagedCopies(SaveFile()), std::vector<std::string>{bytes}) << "the damaged bytes are kept";
      } else {
        EXPECT_EQ(log.Count(engine::LogSeverity::Warning), 0);
        EXPECT_TRUE(DamagedCopies(SaveFile()).empty());
      }
      EXPECT_EQ(PlayAndReadHeader(), HomeLabel());
    }
  }
}

// A whole save that can't be read: the backup when it is good, else a fresh start; the damaged
// file (and a damaged backup) is moved aside whole.
TEST_F(DamagedDataTest, AnUnreadableSaveFallsBackToTheBackupOrAFreshStartAndIsMovedAside) {
  const std::string good = MainSave().dump(2);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\x13\x37", 12)},
  };
  enum class Backup { Good, Damaged, None };
  for (const Case& c : cases) {
    for (const Backup backup : {Backup::Good, Backup::Damaged, Backup::None}) {
      const bool good = backup == Backup::Good;
      SCOPED_TRACE(std::string(c.name) + (good                     ? ", good backup"
                                          : backup == Backup::None ? ", no backup"
                                                                   : ", damaged backup"));
      const std::string damagedBackup = "{\"Level\": {\"type\": \"int\", \"val";
      std::map<std::string, std::string> files{{"SaveFile.json", c.bytes}};
      if (backup != Backup::None) files["SaveFile.json.bak"] = good ? BackupSave().dump(2) : damagedBackup;
      Install(files);
      engine::LogCapture log;

      Launch();

      ASSERT_TRUE(AtHome());
      EXPECT_EQ(HomeLabel(), good ? "Level 5" : "Level 1");
      EXPECT_EQ(CoinCounter(), good ? "90" : "100") << "a fresh start pays the first-play bonus";
      EXPECT_EQ(SaveData::UserId() == kBackupId, good);
      EXPECT_EQ(DamagedCopies(SaveFile()), std::vector<std::string>{c.bytes});
      EXPECT_EQ(DamagedCopies(engine::BackupPathFor(SaveFile())),
                backup == Backup::Damaged ? std::vector{damagedBackup} : std::vector<std::string>{});
      EXPECT_TRUE(log.Contains(SaveFile().string() + ".damaged-")) << "the log says where it went";
      EXPECT_EQ(PlayAndReadHeader(), HomeLabel());
    }
  }
}

// An inventory of the wrong type used to blank the coin counter and make the first
// reward throw. Now it starts empty, and the first win is paid into it.
TEST_F(DamagedDataTest, AWinAfterADamagedInventoryIsPaid) {
  json save = MainSave();
  save["Level"] = Entry("int", 1);
  save["Inventory"] = Entry("int", 250);
  Install({{"SaveFile.json", save.dump()}});
  Launch();
  ASSERT_EQ(CoinCounter(), "0");
  ASSERT_EQ(PlayAndReadHeader(), "Level 1");

  ASSERT_TRUE(player->PlaySolution(Levels()[0]));
  auto& next = *Wirra::Game::CompleteCanvas::Instance()->_continueButton.Get();
  EXPECT_TRUE(runner->RunUntil(
      [&] {
        if (next.interactable && next.GetSceneObject().ActiveInHierarchy()) player->Tap(next);
        return InventoryManager::Get(ItemId::Coin) == 20;
      },
      600));
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 3);
  EXPECT_EQ(SaveData::Level(), 2);
}

// The preferences the game reads on its way to the home screen and into a level (the haptics
// switch, the analytics marks): a damaged entry or file no longer stops the start.
TEST_F(DamagedDataTest, DamagedPreferencesDoNotStopTheStart) {
  const json good = {{Tandri::Haptics::HapticManager::IsEnabledKey, Entry("int", 0)}};
  const auto with = [](json entry) { return json{{Tandri::Haptics::HapticManager::IsEnabledKey, entry}}.dump(); };
  struct Case {
    const char* name;
    std::string bytes;
    bool withBackup, hapticsOn;
  };
  const Case cases[] = {
      {"damaged entry, good backup", with(Entry("int", "off")), true, false},
      {"damaged entry, no backup", with(Entry("int", "off")), false, true},
      {"wrong type, good backup", with(Entry("string", "0")), true, false},
      {"out of range, good backup", with(Entry("int", 2)), true, false},
      {"garbled file, good backup", "{\"Tandri.Hap", true, false},
      {"garbled file, no backup", "{\"Tandri.Hap", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> files{{"preferences.json", c.bytes}};
    if (c.withBackup) files["preferences.json.bak"] = good.dump();
    Install(files);

    Launch();

    ASSERT_TRUE(AtHome());
    EXPECT_EQ(Tandri::Haptics::HapticManager::IsEnabled(), c.hapticsOn);
    EXPECT_EQ(DamagedCopies(folder / "preferences.json"), std::vector<std::string>{c.bytes});
    EXPECT_EQ(PlayAndReadHeader(), "Level 1");
  }
}

}  // namespace
