// The save settings: the save file's name, which must stay inside the data folder.
#include "fuzz/fuzz_support.h"

#include "engine/platform/json_asset.h"
#include "game/progression/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  const auto file = WriteInput("save_settings.json", data, size);
  try {
    const engine::SaveSettings settings = Velmora::SaveData::LoadSaveSettings(file);
    const std::filesystem::path path(settings.path);
    for (const auto& part : path)
      if (part == "..") Defect("a save file name that leaves the data folder");
    if (path.is_absolute()) Defect("an absolute save file name");
  } catch (const engine::AssetError&) {
  }
  return 0;
}
