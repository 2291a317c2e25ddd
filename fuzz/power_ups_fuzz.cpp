// The power-up definitions: loaded, and both buttons' definitions read as the in-game screen does.
#include "fuzz/fuzz_support.h"

#include "game/ui/power_ups_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  const auto file = WriteInput("power_ups.json", data, size);
  try {
    const auto powerUps = Velmora::PowerUpsData::Load(file);
    for (int i = 0; i < 2; ++i) (void)(*powerUps)[i]->GetItemID();
    if (!powerUps->GetData(Velmora::Main::PowerUpsType::Teleport) ||
        !powerUps->GetData(Velmora::Main::PowerUpsType::Fly))
      Defect("power-ups loaded without both definitions");
  } catch (const engine::AssetError&) {
  }
  return 0;
}
