// Recording analytics events.
#include "engine/platform/sdk/analytics_service.h"

#include "engine/core/world.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/sdk/service_callbacks.h"

#include <fstream>

namespace engine::sdk {
namespace {

// Keeps the service's state in one function-local static reached through S(), so the static
// methods share it without an instance. The typed event calls only build a JSON object and hand it
// to Record, which applies the submission switch, adds the user id, and stores the event in memory
// and then in the file. Initialize fires the ready event through ReportStarted; with zero start
// latency that happens inside the call, so handlers have to be subscribed before it. Reset
// replaces the state as a whole.
struct State {
  std::vector<nlohmann::json> events;
  std::shared_ptr<ServiceEvent<>> ready = std::make_shared<ServiceEvent<>>();
  std::string customId;
  bool running = false;
  bool submission = true;
  bool neverReady = false;
  bool adImpressions = false;
  int initializeCalls = 0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void AnalyticsService::SetCustomId(const std::string& id) { S().customId = id; }

void AnalyticsService::Initialize() {
  S().running = true;
  ++S().initializeCalls;
  // The start still counts and IsRunning is already true here; only the ready report is withheld.
  if (S().neverReady) return;
  // The lambda holds its own reference to the event, so a handler that calls Reset, which replaces
  // the state, cannot destroy the event while Invoke is running.
  ReportStarted([ready = S().ready] { ready->Invoke(); });
}

bool AnalyticsService::IsRunning() { return S().running; }

Disposable AnalyticsService::OnRemoteConfigsUpdated(std::function<void()> handler) {
  return S().ready->Add(std::move(handler));
}

void AnalyticsService::SetEventSubmission(bool enabled) { S().submission = enabled; }

void AnalyticsService::Record(nlohmann::json event) {
  // Events arriving while submission is off are dropped, not queued, so turning it on again does
  // not bring them back.
  if (!S().submission) return;
  // The id is stamped at recording time: an event recorded before SetCustomId stays without a
  // user.
  if (!S().customId.empty()) event["user"] = S().customId;
  S().events.push_back(event);
  try {
    std::ofstream out(DataFolder() / "analytics.jsonl", std::ios::app);
    out << event.dump() << '\n';
  } catch (const std::exception& error) {
    // The real service queues in memory too; a missing folder only loses the local record.
    Logger::Warning(std::string("analytics record not written: ") + error.what());
  }
}

void AnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& progression01, const int* score) {
  nlohmann::json event{{"type", "progression"}, {"status", static_cast<int>(status)}, {"progression01", progression01}};
  // A null score leaves the key out, which keeps "no score" distinct from a score of 0.
  if (score) event["score"] = *score;
  Record(std::move(event));
}

void AnalyticsService::AdEvent(int action, int adType, const std::string& network, const std::string& placement) {
  Record({{"type", "ad"}, {"action", action}, {"adType", adType}, {"network", network}, {"placement", placement}});
}

void AnalyticsService::DesignEvent(const std::string& eventId) { Record({{"type", "design"}, {"eventId", eventId}}); }

const std::vector<nlohmann::json>& AnalyticsService::Events() { return S().events; }

void AnalyticsService::SubscribeAdImpressions() { S().adImpressions = true; }

// clear() alone would keep the vector's capacity, so the storage is released as well.
void AnalyticsService::ForgetRecordedEvents() { S().events.clear(); S().events.shrink_to_fit(); }

void AnalyticsService::Reset() {
  // Raising the generation first drops ready reports still queued. Clear then marks the handlers
  // dead, so even an Invoke in progress skips the rest, and the new state starts with a fresh
  // event.
  NextStandInGeneration();
  S().ready->Clear();
  S() = State{};
}

void AnalyticsService::SetNeverReady(bool neverReady) { S().neverReady = neverReady; }
const std::string& AnalyticsService::CustomId() { return S().customId; }
bool AnalyticsService::IsEventSubmissionEnabled() { return S().submission; }
bool AnalyticsService::IsSubscribedToAdImpressions() { return S().adImpressions; }
int AnalyticsService::InitializeCalls() { return S().initializeCalls; }

void AnalyticsServiceComponent::Awake() { GetWorld().MarkPersistent(GetSceneObject()); }

}  // namespace engine::sdk
