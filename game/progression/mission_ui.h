// The mission panel on the home screen: the gauge, and the reward presentation that waits for
// the claim button once the gauge is full.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/progression/mission_gauge_ui.h"

namespace Velmora::Main {

class MissionUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<MissionGaugeUI> _missionGaugeUI;
  engine::Ref<engine::Button> _claimButton;
  engine::Ref<engine::Animator> _riwardAnimator;  // "ShowReward" and "HideReward"

  engine::Vec3 TargetPosition() const { return _missionGaugeUI->TargetPosition(); }
  void Initialize() { _missionGaugeUI->Initialize(); }
  void SetNewMission(const MissionData& missionData) { _missionGaugeUI->SetNewMission(missionData); }
  // Deactivates the panel.
  void Hide();
  // Presents the reward, waits for the claim button and puts the badge away.
  engine::Task<> OnCompleteAsync(engine::CancellationToken ct);
};

}  // namespace Velmora::Main
