// Stand-in for the outside advertising mediation service: one banner, interstitial and rewarded
// unit per identifier, the calls the game's wrapper makes and the callbacks it listens to, all
// answered on the frame loop (the frame after the call). Tests choose the outcomes (initialises
// or never does, fill or no fill, reward before or after the hidden callback, display failure)
// and read back what was asked. No network, no real advertisements.
#pragma once

#include "engine/core/disposable.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::sdk {

// The service's position list; the numbers are its own.
enum class BannerPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

struct AdSdkConfiguration {
  std::string countryCode;
};
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  std::string placement;
};
struct AdErrorInfo {
  int code = 0;
  std::string message;
};
struct AdReward {
  std::string label;
  int amount = 0;
};

class AdMediationService {
 public:
  // --- what the wrapper calls ---
  static void SetSdkKey(const std::string& key);
  static void SetUserId(const std::string& userId);
  // Raises the initialised callback once, on a later frame (never, when told so).
  static void InitializeSdk();
  static bool IsInitialized();

  static bool IsInterstitialReady(const std::string& adUnitId);
  static bool IsRewardedAdReady(const std::string& adUnitId);
  static void SetBannerCustomData(const std::string& adUnitId, const std::string& customData);
  static void CreateBanner(const std::string& adUnitId, BannerPosition position);
  static void HideBanner(const std::string& adUnitId);
  static void LoadInterstitial(const std::string& adUnitId);
  static void LoadRewardedAd(const std::string& adUnitId);
  static void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                               const std::string& customData);
  static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData);

  // --- callbacks (each returns the subscription, to leave again) ---
  static Disposable OnSdkInitialized(std::function<void(const AdSdkConfiguration&)> handler);
  static Disposable OnBannerLoaded(std::function<void(const std::string&, const AdInfo&)> handler);
  static Disposable OnInterstitialLoadFailed(std::function<void(const std::string&, const AdErrorInfo&)> handler);
  static Disposable OnRewardedLoadFailed(std::function<void(const std::string&, const AdErrorInfo&)> handler);
  static Disposable OnInterstitialDisplayFailed(
      std::function<void(const std::string&, const AdErrorInfo&, const AdInfo&)> handler);
  static Disposable OnRewardedDisplayFailed(
      std::function<void(const std::string&, const AdErrorInfo&, const AdInfo&)> handler);
  static Disposable OnInterstitialHidden(std::function<void(const std::string&, const AdInfo&)> handler);
  static Disposable OnRewardedHidden(std::function<void(const std::string&, const AdInfo&)> handler);
  static Disposable OnRewardedReceivedReward(
      std::function<void(const std::string&, const AdReward&, const AdInfo&)> handler);

  // --- tests ---
  enum class RewardTiming { BeforeHidden, AfterHidden, Never };
  struct Outcomes {
    bool initializes = true;    // false: the initialised callback never comes
    bool fill = true;           // false: every load fails
    bool displayFails = false;  // a show request ends with display-failed instead of hidden
    RewardTiming reward = RewardTiming::BeforeHidden;
  };
  static void SetOutcomes(const Outcomes& outcomes);
  // The next `count` load requests of this unit fail, whatever the fill.
  static void FailNextLoads(const std::string& adUnitId, int count);

  struct Request {
    std::string call;  // "LoadInterstitial", "ShowRewardedAd", "CreateBanner", ...
    std::string adUnitId;
    std::string placement;   // shows only
    std::string customData;  // shows and the banner's custom data
    double time = 0;         // the world's scaled time when asked
  };
  static const std::vector<Request>& Requests();
  static int CountRequests(const std::string& call, const std::string& adUnitId);
  static const std::string& SdkKey();
  static const std::string& UserId();
  static int InitializeCalls();
  static bool IsBannerShown(const std::string& adUnitId);
  static void Reset();
};

}  // namespace engine::sdk
