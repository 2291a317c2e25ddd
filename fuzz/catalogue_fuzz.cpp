// The level catalogue, naming stage files beside it (a copy of the shipped ones, and a file
// outside its folder that it must never reach).
#include "fuzz/fuzz_support.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/level_master.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  static const std::filesystem::path levels = [] {
    const auto folder = Scratch() / "catalogue" / "levels";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(engine::AssetsFolder() / "levels"))
      std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    std::filesystem::copy_file(engine::AssetsFolder() / "levels" / "level_01.json",
                               folder.parent_path() / "outside.json");
    std::filesystem::create_symlink(folder.parent_path() / "outside.json", folder / "link.json");
    // Stages that load but can never be won, which the catalogue must refuse.
    const std::string spaces = R"("spaces": [{"number": "A1", "position": [0, 2]}])";
    const std::string road = R"(, "roads": [{"waypoints": [[0, 0, -9], [0, 0, -1]], "cars": [)";
    Write(folder / "no_space.json", "{" + spaces + road + R"({"number": "B2"}]}]})");
    Write(folder / "two_cars.json", "{" + spaces + road + R"({"number": "A1"}, {"number": "A1"}]}]})");
    return folder;
  }();
  Write(levels / "master.json", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const Velmora::LevelMaster master = Velmora::LevelMaster::Load(levels / "master.json");
    for (int level = -2; level <= master.LevelMax() * 2 + 3; ++level) (void)master.Get(level);
    (void)master.Get(std::numeric_limits<int>::max());
  } catch (const engine::AssetError&) {
    return 0;
  }
  return 0;
}
