// The mission gauge: a bar and "progress/target" label for the current mission, following the
// saved mission progress once initialised. The first update after creation jumps; later ones
// slide the bar and pop the target icon when progress grew.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/progression/mission_data.h"
#include "game/progression/mission_reward_ui.h"
#include "game/progression/mission_target_ui.h"

#include <optional>

namespace Velmora::Main {

class MissionGaugeUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Text> _text;  // "{0}/{1}"
  engine::Ref<MissionTargetUI> _missionTargetUI;
  engine::Ref<MissionRewardUI> _missionRewardUI;

  engine::Vec3 TargetPosition() const { return _missionTargetUI->Position(); }
  // Follows the saved mission progress from now on, checked once per frame.
  void Initialize();
  void SetNewMission(const MissionData& missionData);
  engine::Task<> MoveRewardAsync(engine::CancellationToken ct) { return _missionRewardUI->MoveCenterAsync(ct); }
  engine::Task<> HideRewardAsync(engine::CancellationToken ct) { return _missionRewardUI->HideAsync(ct); }

 private:
  void SetMission(const MissionData& missionData);
  void UpdateCount(int progress);

  int _lastProgress = 0;
  std::optional<MissionData> _missionData;
  engine::TweenHandle _sliderTween;
  engine::Disposable _following;
};

}  // namespace Velmora::Main
