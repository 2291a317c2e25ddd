// The advertising stand-in: units load and show on later frames, with the outcomes tests choose.
#include "engine/platform/sdk/ad_mediation_service.h"

#include "engine/core/world.h"
#include "engine/platform/sdk/service_callbacks.h"

#include <map>
#include <set>

namespace engine::sdk {
namespace {

// Everything the service remembers between calls, events included. Reset clears it member by
// member, so a member added here needs a line there too, or its value carries over into the next
// test.
struct State {
  std::string sdkKey;
  std::string userId;
  bool initialized = false;
  int initializeCalls = 0;
  AdMediationService::Outcomes outcomes;
  // Load requests still to be refused, per unit. An entry that has counted down to 0 stays in the
  // map and no longer has an effect.
  std::map<std::string, int> failuresLeft;
  // A unit stays in a loaded set from a filled load until it is next shown or Reset runs. Loading
  // it twice before a show still gives one show, as a set holds it once.
  std::set<std::string> loadedInterstitials, loadedRewarded, shownBanners;
  std::vector<AdMediationService::Request> requests;

  ServiceEvent<const AdSdkConfiguration&> sdkInitialized;
  ServiceEvent<const std::string&, const AdInfo&> bannerLoaded;
  ServiceEvent<const std::string&, const AdErrorInfo&> interstitialLoadFailed, rewardedLoadFailed;
  ServiceEvent<const std::string&, const AdErrorInfo&, const AdInfo&> interstitialDisplayFailed, rewardedDisplayFailed;
  ServiceEvent<const std::string&, const AdInfo&> interstitialHidden, rewardedHidden;
  ServiceEvent<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
};

// Built on the first call and kept until the program ends, so posted callbacks may hold references
// to its members.
State& S() {
  static State state;
  return state;
}

// Runs at the start of each recorded call, before its outcome is known, so refused loads and
// failed shows are logged as well. The time is 0 when there is no current world.
void Record(const char* call, const std::string& unit, const std::string& placement = {},
            const std::string& customData = {}) {
  double time = World::HasCurrent() ? World::Current().Time() : 0.0;
  S().requests.push_back({call, unit, placement, customData, time});
}

// True when this load of `unit` gets an advertisement.
bool TakeFill(const std::string& unit) {
  auto it = S().failuresLeft.find(unit);
  // A forced failure goes before the general outcome and is used up even when fill is false. With
  // a count of 2 and fill true, two loads fail (2 to 1, 1 to 0) and the third succeeds.
  if (it != S().failuresLeft.end() && it->second > 0) {
    --it->second;
    return false;
  }
  return S().outcomes.fill;
}

const AdErrorInfo kNoFill{204, "No fill"};
const AdErrorInfo kDisplayFailed{-23, "Display failed"};

// Shared by both full-screen kinds, which differ only in the set and the event passed in. Success
// raises no event: the caller learns of it by asking whether the unit is ready.
void Load(std::set<std::string>& loaded, ServiceEvent<const std::string&, const AdErrorInfo&>& failed,
          const std::string& unit) {
  // Decided at the time of the request, so changing the outcomes afterwards doesn't affect a load
  // already under way.
  bool fill = TakeFill(unit);
  // The set and the event are captured by reference because they live in the static state; the
  // unit is copied, as the caller's string may be gone by the time this runs.
  PostToFrameLoop([&loaded, &failed, unit, fill] {
    if (fill)
      loaded.insert(unit);
    else
      failed.Invoke(unit, kNoFill);
  });
}

}  // namespace

void AdMediationService::SetSdkKey(const std::string& key) { S().sdkKey = key; }
void AdMediationService::SetUserId(const std::string& userId) { S().userId = userId; }

void AdMediationService::InitializeSdk() {
  // Counted before the outcome is looked at, so attempts that never complete are counted too.
  ++S().initializeCalls;
  if (!S().outcomes.initializes) return;
  ReportStarted([] {
    // Set before the event is raised, so handlers already see IsInitialized return true.
    S().initialized = true;
    S().sdkInitialized.Invoke(AdSdkConfiguration{"ZZ"});
  });
}

bool AdMediationService::IsInitialized() { return S().initialized; }

bool AdMediationService::IsInterstitialReady(const std::string& adUnitId) {
  // Loading doesn't require initialisation, but an advertisement loaded earlier counts as ready
  // only once that has happened.
  return S().initialized && S().loadedInterstitials.contains(adUnitId);
}
bool AdMediationService::IsRewardedAdReady(const std::string& adUnitId) {
  return S().initialized && S().loadedRewarded.contains(adUnitId);
}

void AdMediationService::SetBannerCustomData(const std::string& adUnitId, const std::string& customData) {
  Record("SetBannerCustomData", adUnitId, {}, customData);
}

void AdMediationService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  // The position is logged in the placement field as its number, so BottomCenter appears as "7".
  Record("CreateBanner", adUnitId, std::to_string(static_cast<int>(position)));
  // Counts as shown from the request on, even when there is no fill and no loaded event follows.
  S().shownBanners.insert(adUnitId);
  if (!S().outcomes.fill) return;  // the service has no load-failed call for banners worth hearing
  PostToFrameLoop([adUnitId] { S().bannerLoaded.Invoke(adUnitId, AdInfo{adUnitId, "stand-in", {}}); });
}

void AdMediationService::HideBanner(const std::string& adUnitId) {
  Record("HideBanner", adUnitId);
  S().shownBanners.erase(adUnitId);
}

void AdMediationService::LoadInterstitial(const std::string& adUnitId) {
  Record("LoadInterstitial", adUnitId);
  Load(S().loadedInterstitials, S().interstitialLoadFailed, adUnitId);
}

void AdMediationService::LoadRewardedAd(const std::string& adUnitId) {
  Record("LoadRewardedAd", adUnitId);
  Load(S().loadedRewarded, S().rewardedLoadFailed, adUnitId);
}

void AdMediationService::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                          const std::string& customData) {
  Record("ShowInterstitial", adUnitId, placement, customData);
  // Must be read before the erase below, which would make every show look unready. Showing a unit
  // that isn't loaded ends in display-failed.
  bool shows = IsInterstitialReady(adUnitId) && !S().outcomes.displayFails;
  // The advertisement is used up even if displaying it fails, so the unit must be loaded again
  // before another show.
  S().loadedInterstitials.erase(adUnitId);
  AdInfo info{adUnitId, "stand-in", placement};
  PostToFrameLoop([shows, info] {
    if (shows)
      S().interstitialHidden.Invoke(info.adUnitId, info);
    else
      S().interstitialDisplayFailed.Invoke(info.adUnitId, kDisplayFailed, info);
  });
}

void AdMediationService::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                        const std::string& customData) {
  Record("ShowRewardedAd", adUnitId, placement, customData);
  bool shows = IsRewardedAdReady(adUnitId) && !S().outcomes.displayFails;
  S().loadedRewarded.erase(adUnitId);
  AdInfo info{adUnitId, "stand-in", placement};
  // Copied now, so the reward follows the outcomes in force when the show was requested.
  RewardTiming timing = S().outcomes.reward;
  PostToFrameLoop([shows, info, timing] {
    if (!shows) {
      S().rewardedDisplayFailed.Invoke(info.adUnitId, kDisplayFailed, info);
      return;
    }
    const AdReward reward{"coins", 1};
    // At most one of the two reward lines runs; with Never, only the hidden event is raised.
    if (timing == RewardTiming::BeforeHidden) S().rewardReceived.Invoke(info.adUnitId, reward, info);
    S().rewardedHidden.Invoke(info.adUnitId, info);
    if (timing == RewardTiming::AfterHidden) S().rewardReceived.Invoke(info.adUnitId, reward, info);
  });
}

// This and the subscriptions below last until the returned handle is disposed of or Reset clears
// the list, after which handlers must be added again.
Disposable AdMediationService::OnSdkInitialized(std::function<void(const AdSdkConfiguration&)> handler) {
  return S().sdkInitialized.Add(std::move(handler));
}
Disposable AdMediationService::OnBannerLoaded(std::function<void(const std::string&, const AdInfo&)> handler) {
  return S().bannerLoaded.Add(std::move(handler));
}
Disposable AdMediationService::OnInterstitialLoadFailed(
    std::function<void(const std::string&, const AdErrorInfo&)> handler) {
  return S().interstitialLoadFailed.Add(std::move(handler));
}
Disposable AdMediationService::OnRewardedLoadFailed(
    std::function<void(const std::string&, const AdErrorInfo&)> handler) {
  return S().rewardedLoadFailed.Add(std::move(handler));
}
Disposable AdMediationService::OnInterstitialDisplayFailed(
    std::function<void(const std::string&, const AdErrorInfo&, const AdInfo&)> handler) {
  return S().interstitialDisplayFailed.Add(std::move(handler));
}
Disposable AdMediationService::OnRewardedDisplayFailed(
    std::function<void(const std::string&, const AdErrorInfo&, const AdInfo&)> handler) {
  return S().rewardedDisplayFailed.Add(std::move(handler));
}
Disposable AdMediationService::OnInterstitialHidden(std::function<void(const std::string&, const AdInfo&)> handler) {
  return S().interstitialHidden.Add(std::move(handler));
}
Disposable AdMediationService::OnRewardedHidden(std::function<void(const std::string&, const AdInfo&)> handler) {
  return S().rewardedHidden.Add(std::move(handler));
}
Disposable AdMediationService::OnRewardedReceivedReward(
    std::function<void(const std::string&, const AdReward&, const AdInfo&)> handler) {
  return S().rewardReceived.Add(std::move(handler));
}

void AdMediationService::SetOutcomes(const Outcomes& outcomes) { S().outcomes = outcomes; }
// Replaces the remaining count rather than adding to it; 0 cancels it. The count goes by
// identifier alone, so interstitial and rewarded loads under the same one share it.
void AdMediationService::FailNextLoads(const std::string& adUnitId, int count) { S().failuresLeft[adUnitId] = count; }

// Refers to the live log: later calls append to it and Reset empties it, so copy whatever must
// outlast them.
const std::vector<AdMediationService::Request>& AdMediationService::Requests() { return S().requests; }

// Both strings must match exactly. InitializeSdk isn't logged as a request and has its own
// counter.
int AdMediationService::CountRequests(const std::string& call, const std::string& adUnitId) {
  int count = 0;
  for (const auto& request : S().requests)
    if (request.call == call && request.adUnitId == adUnitId) ++count;
  return count;
}

const std::string& AdMediationService::SdkKey() { return S().sdkKey; }
const std::string& AdMediationService::UserId() { return S().userId; }
int AdMediationService::InitializeCalls() { return S().initializeCalls; }
bool AdMediationService::IsBannerShown(const std::string& adUnitId) { return S().shownBanners.contains(adUnitId); }

void AdMediationService::Reset() {
  NextStandInGeneration();
  // Subscribers keep their handles; leaving a cleared list later is harmless.
  S().sdkInitialized.Clear();
  S().bannerLoaded.Clear();
  S().interstitialLoadFailed.Clear();
  S().rewardedLoadFailed.Clear();
  S().interstitialDisplayFailed.Clear();
  S().rewardedDisplayFailed.Clear();
  S().interstitialHidden.Clear();
  S().rewardedHidden.Clear();
  S().rewardReceived.Clear();
  State& s = S();
  s.sdkKey.clear();
  s.userId.clear();
  s.initialized = false;
  s.initializeCalls = 0;
  // Back to the defaults declared in Outcomes: initialises, fills, displays, and rewards before
  // hidden.
  s.outcomes = {};
  s.failuresLeft.clear();
  s.loadedInterstitials.clear();
  s.loadedRewarded.clear();
  s.shownBanners.clear();
  s.requests.clear();
}

}  // namespace engine::sdk
