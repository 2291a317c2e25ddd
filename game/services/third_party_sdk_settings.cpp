// Reading the service settings asset without ever echoing a secret into an error message.
#include "game/services/third_party_sdk_settings.h"

#include <filesystem>
#include <map>

namespace Tandri::ThirdPartySdk {
namespace {

// The asset names the build carries and their files.
const std::map<std::string_view, std::filesystem::path> kResourceFiles{
    {ThirdPartySdkSettings::ResourceName, "third_party_sdk_settings.json"},
};

// The loader's own messages quote the offending value; for this asset that value may be a key,
// so the checks here name only the field and the kind expected.
std::string SecretString(const engine::JsonReader& json, std::string_view name) {
  if (!json.Has(name)) json.Fail("missing the required field '" + std::string(name) + "'");
  engine::JsonReader field = json.Child(name);
  if (!field.Json().is_string()) field.Fail("expected a string");
  return field.Json().get<std::string>();
}

template <class T>
T Number(const engine::JsonReader& json, std::string_view name) {
  if (!json.Has(name)) json.Fail("missing the required field '" + std::string(name) + "'");
  engine::JsonReader field = json.Child(name);
  if (!field.Json().is_number() || !engine::JsonNumberFits<T>(field.Json())) field.Fail("expected a number in range");
  return field.Json().get<T>();
}

}  // namespace

ThirdPartySdkSettings::ThirdPartySdkSettings(const Values& v)
    : _adjustAndroidToken(v.adjustAndroidToken),
      _adjustIOSToken(v.adjustIOSToken),
      _maxSdkKey(v.maxSdkKey),
      _maxAndroidBannerAdUnitId(v.maxAndroidBannerAdUnitId),
      _maxAndroidInterstitialAdUnitId(v.maxAndroidInterstitialAdUnitId),
      _maxAndroidRewardedAdUnitId(v.maxAndroidRewardedAdUnitId),
      _maxIOSBannerAdUnitId(v.maxIOSBannerAdUnitId),
      _maxIOSInterstitialAdUnitId(v.maxIOSInterstitialAdUnitId),
      _maxIOSRewardedAdUnitId(v.maxIOSRewardedAdUnitId),
      _maxInterstitialTimer(v.maxInterstitialTimer),
      _maxInterstitialStartLevel(v.maxInterstitialStartLevel) {}

ThirdPartySdkSettings ThirdPartySdkSettings::FromJson(engine::JsonReader& json) {
  if (!json.Json().is_object()) json.Fail("expected an object");
  Values v;
  v.adjustAndroidToken = SecretString(json, "_adjustAndroidToken");
  v.adjustIOSToken = SecretString(json, "_adjustIOSToken");
  v.maxSdkKey = SecretString(json, "_maxSdkKey");
  v.maxAndroidBannerAdUnitId = SecretString(json, "_maxAndroidBannerAdUnitId");
  v.maxAndroidInterstitialAdUnitId = SecretString(json, "_maxAndroidInterstitialAdUnitId");
  v.maxAndroidRewardedAdUnitId = SecretString(json, "_maxAndroidRewardedAdUnitId");
  v.maxIOSBannerAdUnitId = SecretString(json, "_maxIOSBannerAdUnitId");
  v.maxIOSInterstitialAdUnitId = SecretString(json, "_maxIOSInterstitialAdUnitId");
  v.maxIOSRewardedAdUnitId = SecretString(json, "_maxIOSRewardedAdUnitId");
  v.maxInterstitialTimer = Number<float>(json, "_maxInterstitialTimer");
  v.maxInterstitialStartLevel = Number<int>(json, "_maxInterstitialStartLevel");
  if (v.maxInterstitialTimer < 0) json.Child("_maxInterstitialTimer").Fail("expected zero or more seconds");
  return ThirdPartySdkSettings(v);
}

std::optional<ThirdPartySdkSettings> ThirdPartySdkSettings::LoadResource(std::string_view name) {
  auto it = kResourceFiles.find(name);
  if (it == kResourceFiles.end() || !std::filesystem::exists(engine::AssetsFolder() / it->second)) return std::nullopt;
  // The shared reader's messages name the place and the rule, never the text found there.
  const std::filesystem::path file = engine::AssetsFolder() / it->second;
  const nlohmann::json document = engine::ReadJsonFile(file);
  return engine::JsonReader(document, file.string()).As<ThirdPartySdkSettings>();
}

}  // namespace Tandri::ThirdPartySdk
