// The outside services' settings, loaded by their resource name. An error may name the place
// (keys) and the rule, but never quote a value, as those are keys to the services: a value the
// corpus marks with "sEcReT" must never come back in a message.
#include "fuzz/fuzz_support.h"

#include "engine/platform/json_asset.h"
#include "engine/platform/json_parse.h"
#include "game/services/third_party_sdk_settings.h"

#include <functional>

namespace {

// The string values of `json` that carry the marker.
void MarkedValues(const nlohmann::json& json, std::vector<std::string>& out) {
  if (json.is_string()) {
    if (json.get_ref<const std::string&>().find("sEcReT") != std::string::npos) out.push_back(json.get<std::string>());
  } else if (json.is_structured()) {
    for (const auto& element : json) MarkedValues(element, out);
  }
}

}  // namespace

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
    const std::string message = error.what();
    try {
      // A document that parses: the settings reader refused a field, and no marked value may appear.
      std::vector<std::string> marked;
      MarkedValues(engine::ParseJson(bytes, engine::JsonLimits::Asset(), "settings"), marked);
      for (const std::string& value : marked)
        if (message.find(value) != std::string::npos) Defect("a settings error quotes a value: " + message);
    } catch (const engine::JsonError& refused) {
      // Refused while parsing: the place names keys only, the rule must not carry the marker.
      if (refused.Rule().find("sEcReT") != std::string::npos) Defect("a settings error quotes a value: " + message);
    }
  }
  return 0;
}
