// The save file (and its backup) as the game starts on it: loaded, repaired, read through every
// key and saved again. Nothing may escape, and what is written must load within the limits.
#include "fuzz/fuzz_support.h"

#include "engine/platform/data_folder.h"
#include "engine/platform/json_parse.h"
#include "engine/platform/save_store.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  InstallWithBackup("save", "SaveFile.json", data, size);

  engine::SaveStore::ClearCache();
  Velmora::SaveData::Initialize();
  using Velmora::SaveData;
  (void)SaveData::UserId(), (void)SaveData::InstallTime(), (void)SaveData::IsFirstPlay(),
      (void)SaveData::IsFirstRetry();
  SaveData::SetLevel(SaveData::Level() + 1);
  SaveData::SetCompletedLevel(SaveData::CompletedLevel() + 1);
  SaveData::SetPresentCount(SaveData::PresentCount() + 1);
  SaveData::SetMissionProgress(SaveData::MissionProgress() + 1);
  Velmora::Main::InventoryManager::Add(Velmora::Main::ItemId::Coin, 20);
  if (!SaveData::Save()) Defect("a save to a writable folder failed");

  const std::string written = Read(Scratch() / "save" / "SaveFile.json");
  try {
    engine::ParseJson(written, engine::JsonLimits::SaveFile(), "SaveFile.json");
  } catch (const engine::JsonError& error) {
    Defect(std::string("the game wrote a save it can't read back: ") + error.what());
  }
  return 0;
}
