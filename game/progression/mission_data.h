// One mission: what it counts, how much progress completes it and the reward its badge shows.
#pragma once

#include "game/progression/mission_target_type.h"

namespace Velmora {

class MissionData {
 public:
  MissionData(MissionTargetType targetType, int targetAmount, int rewardAmount)
      : _targetType(targetType), _targetAmount(targetAmount), _rewardAmount(rewardAmount) {}

  MissionTargetType TargetType() const { return _targetType; }
  int TargetAmount() const { return _targetAmount; }
  int RewardAmount() const { return _rewardAmount; }

 private:
  MissionTargetType _targetType;
  int _targetAmount;
  int _rewardAmount;
};

}  // namespace Velmora
