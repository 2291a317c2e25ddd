// The save data: every fact that must outlive the process (the level to play, the last completed
// level, first-launch facts, the present and mission counters, the first-play flag and the
// inventory), as typed values in one save file. Reads and writes work on the in-memory copy;
// nothing reaches the device until a save, which runs at first launch, when the application
// goes to the background, on quit and at the end of every level.
#pragma once

#include "engine/async/task.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/save_store.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace Velmora {

class SaveData {
 public:
  static constexpr const char* UserIdKey = "UserId";
  static constexpr const char* InstallVersionKey = "InstallVersion";
  static constexpr const char* InstallTimeKey = "InstallTime";
  static constexpr const char* LevelKey = "Level";
  static constexpr const char* CompletedLevelKey = "CompletedLevel";
  static constexpr const char* PresentCountKey = "PresentCount";
  static constexpr const char* MissionProgressKey = "MissionProgress";
  static constexpr const char* IsFirstPlayKey = "IsFirstPlay";
  static constexpr const char* IsFirstRetryKey = "IsFirstRetry";
  static constexpr const char* InventoryKey = "Inventory";

  static std::string UserId() { return GetData<std::string>(UserIdKey, ""); }
  static std::string InstallVersion() { return GetData<std::string>(InstallVersionKey, ""); }
  // UTC, "yyyyMMddHH".
  static std::string InstallTime() { return GetData<std::string>(InstallTimeKey, ""); }

  // The highest level number and present count kept: one below the largest int, so that the next
  // level's number and the next count (+ 1) still fit.
  static constexpr int MaxLevel = std::numeric_limits<int>::max() - 1;

  // Read every frame by the power-up buttons: decoded again only once the save store or the data
  // folder changed.
  static int Level();
  static void SetLevel(int value) { SetData<int>(LevelKey, std::clamp(value, 1, MaxLevel)); }
  static int CompletedLevel() { return GetData<int>(CompletedLevelKey, 0); }
  static void SetCompletedLevel(int value) { SetData<int>(CompletedLevelKey, std::clamp(value, 1, MaxLevel)); }
  static int PresentCount() { return GetData<int>(PresentCountKey, 0); }
  static void SetPresentCount(int value) { SetData<int>(PresentCountKey, std::clamp(value, 0, MaxLevel)); }
  static int MissionProgress() { return GetData<int>(MissionProgressKey, 0); }
  static void SetMissionProgress(int value) { SetData<int>(MissionProgressKey, value < 0 ? 0 : value); }
  static bool IsFirstPlay() { return GetData<bool>(IsFirstPlayKey, true); }
  static void SetIsFirstPlay(bool value) { SetData<bool>(IsFirstPlayKey, value); }
  static bool IsFirstRetry() { return GetData<bool>(IsFirstRetryKey, true); }
  static void SetIsFirstRetry(bool value) { SetData<bool>(IsFirstRetryKey, value); }
  // The item counts by item id. A missing map is created (and stored) by the first read; the
  // returned map is the caller's copy until written back.
  static std::map<int, int> Inventory();
  static void SetInventory(const std::map<int, int>& inventory) { SetData(InventoryKey, inventory); }

  // Writes the in-memory copy to the device (when the file holds anything), and any preference
  // change a failed flush left pending. Never throws: a failed write is logged and reported to
  // OstrelKit::Common::StorageStatus (the on-screen notice), the progress stays in memory and the
  // next save point writes it. Returns once everything is on the disk: the quit, the move to the
  // background and the first launch use it. False when something could not be written.
  static bool Save();
  // Save for the frame thread: hands the file to the background writer and returns at once; the
  // preferences follow at the end of the frame. A failure is reported as Save's, when it is known.
  static void SaveInBackground();
  // SaveInBackground, finished: true once the file is on the disk, in the next frame (see
  // engine::WaitForWrite). What the player is shown as kept (a won level) waits for it.
  static engine::Task<bool> SaveAsync(engine::CancellationToken ct);
  // Erases every file of the application's data folder and every preference, then starts over
  // as a first launch.
  static void Clear();

  // Start-up: loads the save file into memory, hooks the pause and quit events, and runs the
  // first-launch set-up when the file has no user id. The engine runs it before the first scene.
  static void Initialize();
  // Registers Initialize with the engine's before-first-scene initialisers.
  static void RegisterInitializer();

  // Reads the authored save settings ({"path": "<file in the data folder>"}); throws
  // engine::AssetError naming the file.
  static engine::SaveSettings LoadSaveSettings(const std::filesystem::path& file);

 private:
  template <class T>
  static T GetData(const std::string& key, T defaultValue) {
    return engine::SaveStore::Load<T>(key, defaultValue, GetSaveSettings());
  }
  template <class T>
  static void SetData(const std::string& key, const T& value) {
    engine::SaveStore::Save<T>(key, value, GetSaveSettings());
  }
  static const engine::SaveSettings& GetSaveSettings();
  // What a loaded save file may hold under each key; anything else is damage.
  static engine::KeyRules FileRules();
  static void FirstLaunch();
};

}  // namespace Velmora
