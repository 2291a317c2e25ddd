// A stage file: read and checked, and when it passes, built headless with its roads and its
// navigation and left to deliver its cars, as the game would.
#include "fuzz/fuzz_support.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/stage_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  const auto file = WriteInput("level_fuzz.json", data, size);
  std::optional<Velmora::Main::StageDescription> stage;
  try {
    stage = Velmora::Main::StageDescription::Load(file);
  } catch (const engine::AssetError&) {
    return 0;
  }
  Velmora::Tools::StageSession session(Velmora::Main::MakeStageTemplate(*stage));
  (void)session.Reset();
  return 0;
}
