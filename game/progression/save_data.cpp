// Start-up, first launch, saving and clearing of the save data.
#include "game/progression/save_data.h"

#include "engine/core/disposable.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application_events.h"
#include "engine/platform/application_info.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device_id.h"
#include "engine/platform/json_asset.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/write_behind.h"
#include "game/kit/preference_serializer.h"
#include "game/kit/storage_status.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>

namespace Velmora {
namespace {

// The pause/quit hook of the running world; replaced when the data is initialised again.
engine::DisposableBag& Hooks() {
  // One bag for the whole process, built on first use, so a later Initialize finds the
  // subscriptions of the earlier one and can drop them.
  static engine::DisposableBag bag;
  return bag;
}

// A new globally unique identifier in the 32-hex-digit form without hyphens (version 4).
std::string NewGuidN() {
  std::random_device device;
  std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device() ^
                            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  uint64_t high = generator(), low = generator();
  // Clears bits 12 to 15 and sets them to 4, which makes the 13th hex digit a 4.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // Sets the top two bits to 10, so the 17th hex digit is 8, 9, a or b.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // variant 1
  // The zero padding matters: without it a half with leading zeros would come out shorter than 16
  // digits, and the id would miss the 32 that FileRules asks for.
  return fmt::format("{:016x}{:016x}", high, low);
}

// Checks the shape only, not the calendar: 9999999999 passes.
bool IsHourStamp(const std::string& text) {
  return text.size() == 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Fixed-width fields in UTC: 07:45 on 5 March 2024 gives 2024030507, the ten digits IsHourStamp
// accepts. The text and its terminator take 11 of the 16 chars.
std::string UtcHourStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H", &utc);
  return text;
}

}  // namespace

engine::SaveSettings SaveData::LoadSaveSettings(const std::filesystem::path& file) {
  nlohmann::json document = engine::ReadJsonFile(file);
  engine::JsonReader root(document, file.string());
  engine::SaveSettings s;
  s.path = root.Required<std::string>("path");
  // The search for two dots is on the plain text, so a name such as a..b is refused as well.
  if (s.path.empty() || std::filesystem::path(s.path).is_absolute() || s.path.find("..") != std::string::npos)
    root.Child("path").Fail("must be a file name inside the data folder");
  return s;
}

// The file is read on the first call and the result kept for the rest of the process. If that read
// throws, the static stays uninitialised and the next call tries again.
const engine::SaveSettings& SaveData::GetSaveSettings() {
  // Authored data: where the save file lives and what it is called.
  static const engine::SaveSettings settings = LoadSaveSettings(engine::AssetsFolder() / "save_settings.json");
  return settings;
}

// The ranges repeat the clamps of the setters, so a change to one needs the same change in the
// other. CompletedLevel starts at 1 here although its getter can return 0: that 0 is the default
// for a missing key and is not written by the setter.
engine::KeyRules SaveData::FileRules() {
  // The write limits of the setters, and the shapes first launch writes.
  return {
      engine::StringRule(UserIdKey, engine::IsIdentifierText, "32 lowercase hex digits"),
      engine::TypeRule(InstallVersionKey, "string"),
      engine::StringRule(InstallTimeKey, IsHourStamp, "ten digits (yyyyMMddHH)"),
      engine::IntRule(LevelKey, 1, MaxLevel),
      engine::IntRule(CompletedLevelKey, 1, MaxLevel),
      engine::IntRule(PresentCountKey, 0, MaxLevel),
      engine::IntRule(MissionProgressKey, 0, std::numeric_limits<int>::max()),
      engine::TypeRule(IsFirstPlayKey, "bool"),
      engine::TypeRule(IsFirstRetryKey, "bool"),
      engine::TypeRule(InventoryKey, std::string(engine::SaveTypeName<std::map<int, int>>::value)),
  };
}

// Keeps the decoded level together with the two counters it was read under, and loads again when
// either has moved. The all-ones start values differ from the counters on the first call, which
// forces the first load.
int SaveData::Level() {
  static int level = 1;
  static uint64_t revision = ~0ull, folder = ~0ull;
  const uint64_t nowRevision = engine::SaveStore::Revision(), nowFolder = engine::DataFolderGeneration();
  if (revision != nowRevision || folder != nowFolder) {
    level = GetData<int>(LevelKey, 1);
    revision = nowRevision;
    folder = nowFolder;
  }
  return level;
}

std::map<int, int> SaveData::Inventory() {
  // The empty map goes into the store only; it reaches the disk with the next save.
  if (!engine::SaveStore::KeyExists(InventoryKey, GetSaveSettings())) SetInventory({});
  return GetData<std::map<int, int>>(InventoryKey, {});
}

// The order counts: the key rules are in place before the file is loaded, and the old cache is
// dropped first so that the values come from the disk. Clear runs this a second time in the same
// process, so each step has to cope with being repeated.
void SaveData::Initialize() {
  OstrelKit::Common::StorageStatus::Reset();
  engine::SaveStore::SetKeyRules(GetSaveSettings(), FileRules());
  engine::SaveStore::ClearCache();
  engine::SaveStore::CacheFile(GetSaveSettings());
  // Without this, a repeated Initialize would leave two subscriptions and save twice on each
  // pause.
  Hooks().Clear();
  if (engine::World::HasCurrent()) {
    auto& events = engine::ApplicationEvents::Current();
    // The pause event carries a bool; only true passes, so coming back to the foreground does not
    // save. AsUnit drops the value so that the stream can merge with OnQuit.
    auto toBackground = events.OnPause().Where([](bool paused) { return paused; }).AsUnit();
    Hooks().Add(toBackground.Merge(events.OnQuit()).Subscribe([](const engine::Unit&) { Save(); }));
  }
  // The user id is the mark of a finished first launch, so this runs after the file has been
  // loaded.
  if (!engine::SaveStore::KeyExists(UserIdKey, GetSaveSettings())) FirstLaunch();
}

// The flag makes repeated calls harmless: Initialize is added once.
void SaveData::RegisterInitializer() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::World::AddBeforeFirstSceneLoad(Initialize);
}

void SaveData::FirstLaunch() {
  SetData<std::string>(UserIdKey, NewGuidN());
  // A user id lost to a damaged file is made again, but install facts that survived are kept.
  const auto& settings = GetSaveSettings();
  if (!engine::SaveStore::KeyExists(InstallVersionKey, settings))
    SetData<std::string>(InstallVersionKey, engine::ApplicationVersion());
  if (!engine::SaveStore::KeyExists(InstallTimeKey, settings)) SetData<std::string>(InstallTimeKey, UtcHourStamp());
  // Written at once, so that the new id is not replaced by another one if the process ends before
  // the next save point.
  Save();
}

namespace {

using OstrelKit::Common::StorageKind;
using OstrelKit::Common::StorageStatus;

// The save file handed to the writer, its outcome reported when known; nullptr when there is
// nothing to write.
std::shared_ptr<const engine::PendingWrite> StoreInBackground(const engine::SaveSettings& settings) {
  if (!engine::SaveStore::FileExists(settings)) return nullptr;
  auto written = engine::SaveStore::StoreCachedFileInBackground(settings);
  // The callback holds no reference to the settings or to the caller, so it can run after this
  // function has returned.
  engine::WriteBehind::WhenWritten(written, [](const std::optional<engine::FileError>& error) {
    if (!error) {
      StorageStatus::ReportSuccess(StorageKind::SaveFile);
      return;
    }
    engine::Logger::Warning(std::string("the progress stays in memory until the next save: could not store the "
                                        "save file: ") +
                            error->what());
    StorageStatus::ReportFailure(StorageKind::SaveFile, error->ErrorNumber());
  });
  return written;
}

}  // namespace

// The file and the preferences are stored independently: a failure of the first is caught, logged
// and reported, and the second is still attempted.
bool SaveData::Save() {
  bool saved = true;
  try {
    if (engine::SaveStore::FileExists(GetSaveSettings())) engine::SaveStore::StoreCachedFile(GetSaveSettings());
    StorageStatus::ReportSuccess(StorageKind::SaveFile);
  } catch (const engine::SaveStoreError& error) {
    engine::Logger::Warning(std::string("the progress stays in memory until the next save: ") + error.what());
    StorageStatus::ReportFailure(StorageKind::SaveFile, error.ErrorNumber());
    saved = false;
  }
  // The preferences call stands on the left because && would skip it after a failed file write.
  return OstrelKit::Common::PreferenceSerializer::Save() && saved;
}

// The returned handle is dropped here; the outcome still reaches StorageStatus through the
// callback set in StoreInBackground.
void SaveData::SaveInBackground() {
  StoreInBackground(GetSaveSettings());
  OstrelKit::Common::PreferenceSerializer::SaveAtEndOfFrame();
}

engine::Task<bool> SaveData::SaveAsync(engine::CancellationToken ct) {
  std::shared_ptr<const engine::PendingWrite> written = StoreInBackground(GetSaveSettings());
  OstrelKit::Common::PreferenceSerializer::SaveAtEndOfFrame();
  engine::WaitForWrite durable(written, ct);
  co_await durable;
  // A null handle means there was nothing to write, which counts as kept.
  co_return !written || !written->Error();
}

void SaveData::Clear() {
  namespace fs = std::filesystem;
  // Nothing handed to the writer may land after the files are gone.
  engine::WriteBehind::RunRequestedFlushes();
  engine::BackgroundWriter::WaitForAll();
  fs::path folder = engine::DataFolder();
  // Files first, then the folders with everything in them.
  for (const auto& entry : fs::directory_iterator(folder))
    if (!entry.is_directory()) fs::remove(entry.path());
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_directory()) fs::remove_all(entry.path());
  engine::Preferences().DeleteAll();
  engine::SaveStore::ClearCache();
  // With the files and the cache gone there is no user id, so this goes through FirstLaunch and
  // makes a new one.
  Initialize();
}

}  // namespace Velmora
