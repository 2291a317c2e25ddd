// The app-events stand-in: a start that reports back (see ReportStarted), and the covering screens.
#include "engine/platform/sdk/app_events_service.h"

#include "engine/platform/sdk/service_callbacks.h"

#include <vector>

namespace engine::sdk {
namespace {

// Models the service as flags, counters and a list of hide callbacks in one shared static. Init
// registers the hide callback at once but leaves the outcome to ReportStarted, which runs it
// inside the call at zero latency and on a later frame otherwise. SimulateGameShown goes through
// the frame loop instead, so without a current world it reaches nobody.
struct State {
  bool initialized = false;
  bool initFails = false;
  bool advertiserTracking = true;
  int initCalls = 0;
  int activations = 0;
  std::vector<std::function<void(bool)>> hideCallbacks;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool AppEventsService::IsInitialized() { return S().initialized; }

void AppEventsService::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  ++S().initCalls;
  if (onHideGame) S().hideCallbacks.push_back(std::move(onHideGame));
  ReportStarted([onInitComplete = std::move(onInitComplete)] {
    // The failure flag is read when the report runs, not when Init is called. The completion
    // callback runs after a failure too, so callers tell the outcomes apart by IsInitialized,
    // which is set before the callback.
    if (!S().initFails) S().initialized = true;
    if (onInitComplete) onInitComplete();
  });
}

void AppEventsService::ActivateApp() { ++S().activations; }
void AppEventsService::SetAdvertiserTrackingEnabled(bool enabled) { S().advertiserTracking = enabled; }

void AppEventsService::SetInitFails(bool fails) { S().initFails = fails; }

void AppEventsService::SimulateGameShown(bool isGameShown) {
  PostToFrameLoop([isGameShown] {
    // Iterating over a copy lets a callback call Init or Reset, which change the list, without
    // invalidating the loop.
    auto callbacks = S().hideCallbacks;
    for (auto& callback : callbacks) callback(isGameShown);
  });
}

int AppEventsService::InitCalls() { return S().initCalls; }
int AppEventsService::Activations() { return S().activations; }
bool AppEventsService::IsAdvertiserTrackingEnabled() { return S().advertiserTracking; }

void AppEventsService::Reset() {
  NextStandInGeneration();
  S() = State{};
}

}  // namespace engine::sdk
