// Recording analytics events.
#include "engine/platform/sdk/analytics_service.h"

#include "engine/async/async.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

#include <fstream>

namespace engine::sdk {
namespace {

struct State {
  std::vector<nlohmann::json> events;
  std::vector<std::function<void()>> readyHandlers;
  std::string customId;
  bool running = false;
  bool submission = true;
  bool neverReady = false;
};

State& S() {
  static State state;
  return state;
}

Task<> DeliverReadyNextFrame() {
  co_await NextFrame();
  auto handlers = S().readyHandlers;
  for (auto& handler : handlers) handler();
}

}  // namespace

void AnalyticsService::SetCustomId(const std::string& id) { S().customId = id; }

void AnalyticsService::Initialize() {
  S().running = true;
  if (!S().neverReady && World::HasCurrent()) DeliverReadyNextFrame().Forget();
}

bool AnalyticsService::IsRunning() { return S().running; }

void AnalyticsService::OnRemoteConfigsUpdated(std::function<void()> handler) { S().readyHandlers.push_back(std::move(handler)); }

void AnalyticsService::SetEventSubmission(bool enabled) { S().submission = enabled; }

void AnalyticsService::Record(nlohmann::json event) {
  if (!S().submission) return;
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
  if (score) event["score"] = *score;
  Record(std::move(event));
}

void AnalyticsService::AdEvent(int action, int adType, const std::string& network, const std::string& placement) {
  Record({{"type", "ad"}, {"action", action}, {"adType", adType}, {"network", network}, {"placement", placement}});
}

void AnalyticsService::DesignEvent(const std::string& eventId) { Record({{"type", "design"}, {"eventId", eventId}}); }

const std::vector<nlohmann::json>& AnalyticsService::Events() { return S().events; }

void AnalyticsService::Reset() { S() = State{}; }

void AnalyticsService::SetNeverReady(bool neverReady) { S().neverReady = neverReady; }

}  // namespace engine::sdk
