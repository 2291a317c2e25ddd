// App-events start, activation and the pause while the service covers the game.
#include "game/services/facebook_sdk.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/sdk/app_events_service.h"

namespace Tandri::ThirdPartySdk {

using engine::sdk::AppEventsService;

// Forwards to the app-events service and keeps no state of its own. A first start goes through
// Init, whose callback records the activation; a start repeated while the service already runs
// records it at once.
bool FacebookSdk::IsInitialized() const { return AppEventsService::IsInitialized(); }

void FacebookSdk::Initialize(const ThirdPartySdkSettings&) {
  if (AppEventsService::IsInitialized()) {
    AppEventsService::ActivateApp();
    return;
  }
  AppEventsService::Init(InitCallback, OnHideGame);
}

void FacebookSdk::InitCallback() {
  if (AppEventsService::IsInitialized())
    AppEventsService::ActivateApp();
  else
    engine::Logger::Message("Failed to Initialize the Facebook SDK");
}

void FacebookSdk::OnHideGame(bool isGameShown) {
  // Without a current world there is no time scale to set. Scale 0 stops game time, 1 runs it
  // again.
  if (engine::World::HasCurrent()) engine::World::Current().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void FacebookSdk::ApplyAppTrackingStatus(bool allowTracking) {
  AppEventsService::SetAdvertiserTrackingEnabled(allowTracking);
}

}  // namespace Tandri::ThirdPartySdk
