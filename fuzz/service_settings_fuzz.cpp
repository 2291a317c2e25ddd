// The outside services' settings, loaded by their resource name; an error may name the place
// and the rule but never quote a value, as those are keys.
#include "fuzz/fuzz_support.h"

#include "engine/platform/json_asset.h"
#include "game/services/third_party_sdk_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  using Tandri::ThirdPartySdk::ThirdPartySdkSettings;
  static const bool moved = (engine::SetAssetsFolder(Scratch()), true);
  (void)moved;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Write(Scratch() / "third_party_sdk_settings.json", bytes);
  try {
    if (auto settings = ThirdPartySdkSettings::LoadResource(ThirdPartySdkSettings::ResourceName)) {
      (void)settings->MaxSdkKey(), (void)settings->AdjustAppToken(), (void)settings->MaxInterstitialTimer();
    }
  } catch (const engine::AssetError& error) {
    // A secret planted by the corpus must never come back in a message. The place ("at /<keys>")
    // names keys, which are no secrets, so only the rest of the message counts.
    std::string message = error.what();
    if (const size_t at = message.find(": at /"); at != std::string::npos) {
      const size_t end = message.find(": ", at + 6);
      message.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    if (bytes.find("sEcReT") != std::string_view::npos && message.find("sEcReT") != std::string::npos)
      Defect(std::string("a settings error quotes a value: ") + error.what());
  }
  return 0;
}
