// Level progress and advertising rewards reported to the analytics service. The start and the
// completion of a level number are reported only when that number is above the highest one
// reported before on this device; failures are always reported.
#pragma once

#include <string>

namespace Velmora {

class AnalyticsManager {
 public:
  static constexpr const char* LevelStartKey = "AnalyticsManager.LevelStart";
  static constexpr const char* LevelCompleteKey = "AnalyticsManager.LevelComplete";
  static constexpr const char* AdRewardReceiveEvent = "ad_reward_receive";
  static constexpr const char* PowerUpUseEvent = "power_up_use";

  static void SendLevelStartEvent(int level);
  static void SendLevelCompleteEvent(int level, int score);
  static void SendLevelFailedEvent(int level, int score = 0);
  // An advertising reward event, then the design event
  // "ad_reward_receive:<install date yyyyMMdd>:<placement>".
  static void SendAdRewardReceiveEvent(const std::string& placement);
  // "power_up_use:<name>:<level>", a design event per power-up that landed.
  static void SendPowerUpUseEvent(const std::string& powerUp, int level);
};

}  // namespace Velmora
