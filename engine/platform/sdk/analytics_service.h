// Stand-in for the outside analytics service: the calls the game makes, recorded as one JSON line
// per event in "analytics.jsonl" in the data folder, plus the readiness callback, delivered on
// the frame loop. No network. Tests read Events() or the file.
#pragma once

#include "engine/core/component.h"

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
  static Disposable OnRemoteConfigsUpdated(std::function<void()> handler);
  static void SetEventSubmission(bool enabled);
  // The service then records the advertising service's impression reports itself.
  static void SubscribeAdImpressions();

  static void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                               const int* score = nullptr);
  static void AdEvent(int action, int adType, const std::string& network, const std::string& placement);
  static void DesignEvent(const std::string& eventId);

  // Tests: what was sent since the last Reset, and the outcome of the next Initialize.
  static const std::vector<nlohmann::json>& Events();
  // Forgets the events recorded in memory so far (the file keeps them), for runs long enough
  // that the record itself would show as growth.
  static void ForgetRecordedEvents();
  static void Reset();
  static void SetNeverReady(bool neverReady);
  static const std::string& CustomId();
  static bool IsEventSubmissionEnabled();
  static bool IsSubscribedToAdImpressions();
  static int InitializeCalls();

 private:
  static void Record(nlohmann::json event);
};

// The service's own component, which the game puts on a scene object of its own; like the real
// one it keeps that object across scene loads.
class AnalyticsServiceComponent : public Component {
 protected:
  void Awake() override;
};

}  // namespace engine::sdk
