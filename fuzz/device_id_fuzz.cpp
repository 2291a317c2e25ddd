// The device id file (and its backup): whatever it holds, the game gets a well-formed id at once.
#include "fuzz/fuzz_support.h"

#include "engine/platform/data_folder.h"
#include "engine/platform/device_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  // The id is remembered per folder, so inputs alternate between two.
  static int run = 0;
  const auto folder = Scratch() / ("device-" + std::to_string(run++ % 2));
  Empty(folder);
  engine::SetDataFolder(folder);
  const auto [main, backup] = MainAndBackup(data, size);
  Write(folder / "device_id", main);
  if (backup) Write(folder / "device_id.bak", *backup);
  if (!engine::IsIdentifierText(engine::DeviceIdentifier())) Defect("a malformed device id");
  return 0;
}
