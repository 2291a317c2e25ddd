// The advertising wrapper: starts the mediation service with the account key and a user id kept
// across runs, keeps one banner, interstitial and rewarded unit loaded (reloading after every show
// and, a second later, after every failed load), and shows full-screen advertisements no more often
// than the interval allows, reporting each outcome through a completion callback.
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/disposable.h"
#include "engine/core/math.h"
#include "game/services/i_third_party_sdk.h"
#include "game/services/third_party_sdk_settings.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace Tandri::ThirdPartySdk {

class MaxSdk : public IThirdPartySdk {
 public:
  static constexpr const char* UserIdKey = "Tandri.ThirdPartySdk.MaxSdk.UserId";

  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // `clock` gives the current UTC time (tests pass their own); `lifetime` ends the reload
  // routines with the object that hosts them.
  explicit MaxSdk(Clock clock = {}, engine::CancellationToken lifetime = {});
  ~MaxSdk() override;
  MaxSdk(const MaxSdk&) = delete;
  MaxSdk& operator=(const MaxSdk&) = delete;

  bool IsInitialized() const override { return _isInitialized; }
  void Initialize(const ThirdPartySdkSettings& settings) override;
  // The mediation service takes no consent from the game; the networks behind it ask for their own.
  void ApplyAppTrackingStatus(bool) override {}

  bool IsInterstitialReady() const;
  bool IsRewardedAdReady() const;

  void LoadAds(const std::string& customData, std::function<void()> onBannerLoaded);
  // The banner appears when it is created by LoadAds; a background behind it is not offered.
  void ShowBanner(engine::Vec4 /*backgroundColor*/) {}
  void HideBanner();
  void ShowInterstitial(const std::string& placement, int level, std::function<void(bool)> onClose);
  void ShowInterstitial(const std::string& placement, int level, float interval, std::function<void(bool)> onClose);
  void ShowRewardedAd(const std::string& placement, std::function<void(bool)> onClose);

 private:
  enum class Unit { Banner, Interstitial, Rewarded, Other };
  Unit KindOf(const std::string& adUnitId) const;
  void LoadAd(const std::string& adUnitId);
  void ReloadAfterFailure(const std::string& adUnitId);
  // Ends the current show of that unit; `shown` is false when the display failed.
  void EndShow(const std::string& adUnitId, bool shown);
  void Subscribe();
  std::string UserId() const;
  std::chrono::system_clock::time_point Now() const;

  Clock _clock;
  engine::CancellationSource _lifetime;
  engine::DisposableBag _subscriptions;
  std::optional<ThirdPartySdkSettings> _settings;
  std::function<void()> _onBannerLoaded;
  std::function<void(bool shown)> _onCloseInterstitial;
  std::function<void(bool shown)> _onCloseRewarded;
  std::function<void()> _onRewarded;
  std::chrono::system_clock::time_point _lastInterstitialTime{};
  std::string _customData;
  bool _isInitialized = false;
};

}  // namespace Tandri::ThirdPartySdk
