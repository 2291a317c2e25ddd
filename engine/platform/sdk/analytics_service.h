// Stand-in for the outside analytics service: the calls the game makes, recorded as one JSON line
// per event in "analytics.jsonl" in the data folder, plus the readiness callback, delivered on
// the frame loop. No network. Tests read Events() or the file.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine::sdk {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

class AnalyticsService {
 public:
  static void SetCustomId(const std::string& id);
  static void Initialize();
  static bool IsRunning();
  // Called (on the frame loop) once the service has its first remote configuration.
  static void OnRemoteConfigsUpdated(std::function<void()> handler);
  static void SetEventSubmission(bool enabled);

  static void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                               const int* score = nullptr);
  static void AdEvent(int action, int adType, const std::string& network, const std::string& placement);
  static void DesignEvent(const std::string& eventId);

  // Tests: what was sent since the last Reset, and the outcome of the next Initialize.
  static const std::vector<nlohmann::json>& Events();
  static void Reset();
  static void SetNeverReady(bool neverReady);

 private:
  static void Record(nlohmann::json event);
};

}  // namespace engine::sdk
