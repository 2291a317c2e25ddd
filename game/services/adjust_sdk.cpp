// Attribution start and consent.
#include "game/services/adjust_sdk.h"

#include "engine/platform/sdk/attribution_service.h"
#include "game/services/third_party_sdk_settings.h"

namespace Tandri::ThirdPartySdk {

using engine::sdk::AttributionEnvironment;
using engine::sdk::AttributionService;

AdjustSdk::AdjustSdk(bool developmentBuild) : _developmentBuild(developmentBuild) {}

void AdjustSdk::Initialize(const ThirdPartySdkSettings& settings) {
  // Later calls return here, so the service is started once per wrapper. The flag is set only
  // after Start returns, so an exception from it leaves the wrapper uninitialized and a later call
  // tries again.
  if (_isInitialized) return;
  engine::sdk::AttributionConfig config(settings.AdjustAppToken(), _developmentBuild
                                                                       ? AttributionEnvironment::Sandbox
                                                                       : AttributionEnvironment::Production);
  config.sendInBackground = true;
  AttributionService::Start(config);
  // The service takes its configuration and runs; it has nothing further to report.
  _isInitialized = true;
}

// Only a refusal has an effect; permission changes nothing here, and the call doesn't depend on
// Initialize having run.
void AdjustSdk::ApplyAppTrackingStatus(bool allowTracking) {
  if (!allowTracking) AttributionService::ForgetThisDevice();
}

}  // namespace Tandri::ThirdPartySdk
