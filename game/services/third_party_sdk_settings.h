// The accounts and tuning of the outside services, an authored data asset
// (assets/third_party_sdk_settings.json, loaded under the name "ThirdPartySdkSettings"). The
// tokens, keys and unit identifiers belong to the game's service accounts: they live only in this
// asset, are never written into code and never logged. The shipped file holds placeholders of the
// right form; a release build gets the real file from the account owners.
#pragma once

#include "engine/platform/json_asset.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tandri::ThirdPartySdk {

class ThirdPartySdkSettings {
 public:
  static constexpr const char* ResourceName = "ThirdPartySdkSettings";

  // This build is the Android one: the Android fields are the ones read.
  const std::string& AdjustAppToken() const { return _adjustAndroidToken; }
  const std::string& MaxSdkKey() const { return _maxSdkKey; }
  const std::string& MaxBannerAdUnitId() const { return _maxAndroidBannerAdUnitId; }
  const std::string& MaxInterstitialAdUnitId() const { return _maxAndroidInterstitialAdUnitId; }
  const std::string& MaxRewardAdUnitId() const { return _maxAndroidRewardedAdUnitId; }
  float MaxInterstitialTimer() const { return _maxInterstitialTimer; }
  int MaxInterstitialStartLevel() const { return _maxInterstitialStartLevel; }

  static ThirdPartySdkSettings FromJson(engine::JsonReader& json);
  // The asset of that name from the assets folder, or nothing when the build carries none. A file
  // that is present but wrong throws engine::AssetError; its message names the field, never the
  // value in it.
  static std::optional<ThirdPartySdkSettings> LoadResource(std::string_view name = ResourceName);

  // For tests and tools that build settings in code.
  struct Values {
    std::string adjustAndroidToken, adjustIOSToken, maxSdkKey;
    std::string maxAndroidBannerAdUnitId, maxAndroidInterstitialAdUnitId, maxAndroidRewardedAdUnitId;
    std::string maxIOSBannerAdUnitId, maxIOSInterstitialAdUnitId, maxIOSRewardedAdUnitId;
    float maxInterstitialTimer = 0;
    int maxInterstitialStartLevel = 0;
  };
  ThirdPartySdkSettings() = default;
  explicit ThirdPartySdkSettings(const Values& values);

 private:
  std::string _adjustAndroidToken;
  std::string _adjustIOSToken;
  std::string _maxSdkKey;
  std::string _maxAndroidBannerAdUnitId;
  std::string _maxAndroidInterstitialAdUnitId;
  std::string _maxAndroidRewardedAdUnitId;
  std::string _maxIOSBannerAdUnitId;
  std::string _maxIOSInterstitialAdUnitId;
  std::string _maxIOSRewardedAdUnitId;
  float _maxInterstitialTimer = 0;
  int _maxInterstitialStartLevel = 0;
};

}  // namespace Tandri::ThirdPartySdk
