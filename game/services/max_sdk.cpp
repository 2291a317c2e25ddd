// Advertising: start, unit loading and reloading, and the show rules.
#include "game/services/max_sdk.h"

#include "engine/async/async.h"
#include "engine/platform/device_id.h"
#include "engine/platform/preference_store.h"
#include "game/kit/preference_serializer.h"
#include "engine/platform/sdk/ad_mediation_service.h"

namespace Tandri::ThirdPartySdk {
namespace {

using Ads = engine::sdk::AdMediationService;

// Runs the advertising cycle on the mediation service's callbacks. Initialize subscribes and
// starts the service, LoadAds requests the units, and after that a failed full-screen load, a
// failed display or a closed advertisement leads back to LoadAd. A show keeps its completion in a
// member until EndShow takes it out and answers it. Interstitial and rewarded shows share
// _lastInterstitialTime, so a rewarded one also restarts the interstitial interval. Delayed work
// carries the lifetime token, which the destructor cancels.
engine::Task<> AfterOneSecond(std::function<void()> action, engine::CancellationToken token) {
  co_await engine::Delay(1.0, token);
  action();
}

engine::Task<> OnNextFrame(std::function<void()> action, engine::CancellationToken token) {
  co_await engine::NextFrame(token);
  action();
}

}  // namespace

MaxSdk::MaxSdk(Clock clock, engine::CancellationToken lifetime)
    : _clock(std::move(clock)), _lifetime(engine::CancellationSource::CreateLinked(lifetime)) {}

MaxSdk::~MaxSdk() {
  // Waiting reloads and the service's handlers capture this, so both are ended here.
  _lifetime.Cancel();
  _subscriptions.Dispose();
}

std::chrono::system_clock::time_point MaxSdk::Now() const {
  return _clock ? _clock() : std::chrono::system_clock::now();
}

void MaxSdk::Initialize(const ThirdPartySdkSettings& settings) {
  if (_isInitialized) return;
  _settings = settings;
  // The interval already counts from the start: with 30 seconds set, an interstitial asked for 20
  // seconds after it is refused.
  _lastInterstitialTime = Now();
  // A start repeated before the service answered must not hear every callback twice.
  _subscriptions.Clear();
  // Comes before InitializeSdk so that the service's answer finds its handler.
  Subscribe();
  Ads::SetSdkKey(settings.MaxSdkKey());
  Ads::SetUserId(UserId());
  Ads::InitializeSdk();
}

void MaxSdk::Subscribe() {
  _subscriptions.Add(
      Ads::OnSdkInitialized([this](const engine::sdk::AdSdkConfiguration&) { _isInitialized = Ads::IsInitialized(); }));
  _subscriptions.Add(Ads::OnBannerLoaded([this](const std::string&, const engine::sdk::AdInfo&) {
    // Emptied before the call: a later banner load does not repeat it, and a callback that calls
    // LoadAds again keeps the new one it stores.
    auto onLoaded = std::move(_onBannerLoaded);
    _onBannerLoaded = nullptr;
    if (onLoaded) onLoaded();
  }));
  auto onLoadFailed = [this](const std::string& unit, const engine::sdk::AdErrorInfo&) { ReloadAfterFailure(unit); };
  _subscriptions.Add(Ads::OnInterstitialLoadFailed(onLoadFailed));
  _subscriptions.Add(Ads::OnRewardedLoadFailed(onLoadFailed));
  auto onDisplayFailed = [this](const std::string& unit, const engine::sdk::AdErrorInfo&, const engine::sdk::AdInfo&) {
    EndShow(unit, false);
    LoadAd(unit);
  };
  _subscriptions.Add(Ads::OnInterstitialDisplayFailed(onDisplayFailed));
  _subscriptions.Add(Ads::OnRewardedDisplayFailed(onDisplayFailed));
  auto onHidden = [this](const std::string& unit, const engine::sdk::AdInfo&) {
    EndShow(unit, true);
    LoadAd(unit);
  };
  _subscriptions.Add(Ads::OnInterstitialHidden(onHidden));
  _subscriptions.Add(Ads::OnRewardedHidden(onHidden));
  _subscriptions.Add(Ads::OnRewardedReceivedReward(
      [this](const std::string&, const engine::sdk::AdReward&, const engine::sdk::AdInfo&) {
        auto onRewarded = std::move(_onRewarded);
        _onRewarded = nullptr;
        if (onRewarded) onRewarded();
      }));
}

std::string MaxSdk::UserId() const {
  auto& preferences = engine::Preferences();
  std::string id = preferences.GetString(UserIdKey);
  // The device identifier is read only when nothing is stored; afterwards the stored id wins, even
  // if the device's own changes.
  if (id.empty()) {
    id = engine::DeviceIdentifier();
    preferences.SetString(UserIdKey, id);
    OstrelKit::Common::PreferenceSerializer::Flush();
  }
  return id;
}

MaxSdk::Unit MaxSdk::KindOf(const std::string& adUnitId) const {
  // Before Initialize there are no settings, so every id counts as Other and LoadAd ignores it.
  if (!_settings) return Unit::Other;
  if (adUnitId == _settings->MaxBannerAdUnitId()) return Unit::Banner;
  if (adUnitId == _settings->MaxInterstitialAdUnitId()) return Unit::Interstitial;
  if (adUnitId == _settings->MaxRewardAdUnitId()) return Unit::Rewarded;
  return Unit::Other;
}

bool MaxSdk::IsInterstitialReady() const {
  // _isInitialized turns true only after Initialize has filled _settings, so testing it first
  // guards the dereference.
  return _isInitialized && Ads::IsInterstitialReady(_settings->MaxInterstitialAdUnitId());
}

bool MaxSdk::IsRewardedAdReady() const {
  return _isInitialized && Ads::IsRewardedAdReady(_settings->MaxRewardAdUnitId());
}

void MaxSdk::LoadAds(const std::string& customData, std::function<void()> onBannerLoaded) {
  // Too early a call is dropped together with its callback; LoadAds has to follow a completed
  // start.
  if (!_isInitialized) return;
  _customData = customData;
  _onBannerLoaded = std::move(onBannerLoaded);
  LoadAd(_settings->MaxBannerAdUnitId());
  LoadAd(_settings->MaxInterstitialAdUnitId());
  LoadAd(_settings->MaxRewardAdUnitId());
}

void MaxSdk::LoadAd(const std::string& adUnitId) {
  switch (KindOf(adUnitId)) {
    case Unit::Banner:
      // The banner has no show call to carry the custom data, so it is set before creation;
      // full-screen units get it when shown.
      if (!_customData.empty()) Ads::SetBannerCustomData(adUnitId, _customData);
      Ads::CreateBanner(adUnitId, engine::sdk::BannerPosition::BottomCenter);
      break;
    case Unit::Interstitial:
      Ads::LoadInterstitial(adUnitId);
      break;
    case Unit::Rewarded:
      Ads::LoadRewardedAd(adUnitId);
      break;
    case Unit::Other:
      break;
  }
}

void MaxSdk::ReloadAfterFailure(const std::string& adUnitId) {
  // No limit and no back-off: a unit without fill is asked again every second, so an
  // advertisement is ready as soon as the network has one.
  AfterOneSecond([this, adUnitId] { LoadAd(adUnitId); }, _lifetime.Token()).Forget();
}

void MaxSdk::HideBanner() {
  if (!_isInitialized) return;
  Ads::HideBanner(_settings->MaxBannerAdUnitId());
}

void MaxSdk::ShowInterstitial(const std::string& placement, int level, std::function<void(bool)> onClose) {
  // Without settings the 0 has no effect, since the overload below refuses while nothing is ready.
  float interval = _settings ? _settings->MaxInterstitialTimer() : 0.0f;
  ShowInterstitial(placement, level, interval, std::move(onClose));
}

void MaxSdk::ShowInterstitial(const std::string& placement, int level, float interval,
                              std::function<void(bool)> onClose) {
  const std::chrono::duration<double> sinceLast = Now() - _lastInterstitialTime;
  // Readiness comes first because it also ensures that _settings exists. With start level 5 and
  // interval 30, level 4 is refused, and so is level 5 after 29.9 seconds; exactly 30 passes.
  if (!IsInterstitialReady() || level < _settings->MaxInterstitialStartLevel() || sinceLast.count() < interval) {
    if (onClose) onClose(false);
    return;
  }
  // A display that fails after the request showed nothing: the caller hears false and the
  // interval is not restarted.
  _onCloseInterstitial = [this, onClose = std::move(onClose)](bool shown) {
    // Taken when the advertisement closes, so its own running time does not count towards the
    // interval.
    if (shown) _lastInterstitialTime = Now();
    if (onClose) onClose(shown);
  };
  Ads::ShowInterstitial(_settings->MaxInterstitialAdUnitId(), placement, _customData);
}

void MaxSdk::ShowRewardedAd(const std::string& placement, std::function<void(bool)> onClose) {
  if (!IsRewardedAdReady()) {
    if (onClose) onClose(false);
    return;
  }
  // Shared by the reward and close callbacks, which run after this method's locals are gone.
  auto rewarded = std::make_shared<bool>(false);
  _onRewarded = [rewarded] { *rewarded = true; };
  _onCloseRewarded = [this, rewarded, onClose = std::move(onClose)](bool shown) {
    if (shown) _lastInterstitialTime = Now();
    // An advertisement closed early was shown but not rewarded, so the caller hears false.
    if (onClose) onClose(shown && *rewarded);
  };
  Ads::ShowRewardedAd(_settings->MaxRewardAdUnitId(), placement, _customData);
}

void MaxSdk::EndShow(const std::string& adUnitId, bool shown) {
  std::function<void(bool)> end;
  switch (KindOf(adUnitId)) {
    case Unit::Interstitial:
      // Taken out before it is called, so a completion that starts another show does not have its
      // new callback cleared here.
      end = std::move(_onCloseInterstitial);
      _onCloseInterstitial = nullptr;
      if (end) end(shown);
      break;
    case Unit::Rewarded:
      end = std::move(_onCloseRewarded);
      _onCloseRewarded = nullptr;
      // Leaves before the deferred call below, which would otherwise invoke an empty function.
      if (!end) break;
      // A failed display has no reward to wait for and is answered at once.
      if (!shown) {
        end(false);
        break;
      }
      // Some networks report the reward just after the advertisement closed; the player watched
      // it all the same, so the answer waits one frame for a reward that is on its way.
      OnNextFrame([end = std::move(end)] { end(true); }, _lifetime.Token()).Forget();
      break;
    default:
      break;
  }
}

}  // namespace Tandri::ThirdPartySdk
