// The attribution stand-in records its start and the forget request.
#include "engine/platform/sdk/attribution_service.h"

#include "engine/platform/sdk/service_callbacks.h"

namespace engine::sdk {
namespace {

// Stores the last configuration, a start counter and a forget flag in one shared static for tests
// to read back. Starting twice overwrites the configuration but counts both calls, and IsStarted
// is derived from that counter.
struct State {
  AttributionConfig config{"", AttributionEnvironment::Sandbox};
  int startCalls = 0;
  bool forgotten = false;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void AttributionService::Start(const AttributionConfig& config) {
  S().config = config;
  ++S().startCalls;
}

void AttributionService::ForgetThisDevice() { S().forgotten = true; }

bool AttributionService::IsStarted() { return S().startCalls > 0; }
int AttributionService::StartCalls() { return S().startCalls; }
const AttributionConfig& AttributionService::LastConfig() { return S().config; }
bool AttributionService::IsDeviceForgotten() { return S().forgotten; }

void AttributionService::Reset() {
  NextStandInGeneration();
  S() = State{};
}

}  // namespace engine::sdk
