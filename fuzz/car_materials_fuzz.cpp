// The car body materials: loaded, and every entry the cars use read.
#include "fuzz/fuzz_support.h"

#include "game/puzzle/car_materials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  const auto file = WriteInput("car_materials.json", data, size);
  try {
    const Velmora::CarMaterials materials = Velmora::CarMaterials::Load(file);
    (void)materials[Velmora::CarMaterials::AchievedIndex];
    (void)materials[Velmora::CarMaterials::PendingIndex];
  } catch (const engine::AssetError&) {
  }
  return 0;
}
