/*
 * Runs the reward presentation strictly in sequence, each step awaited before the next one begins.
 */
#include "game/progression/mission_ui.h"

#include "engine/core/scene_object.h"

namespace Velmora::Main {

void MissionUI::Hide() { GetSceneObject().SetActive(false); }

engine::Task<> MissionUI::OnCompleteAsync(engine::CancellationToken ct) {
  _riwardAnimator->Play("ShowReward");
  co_await _missionGaugeUI->MoveRewardAsync(ct);
  // Cancelling during this wait ends the task here, so the hide steps below do not run.
  co_await _claimButton->OnClickAsync(ct);
  _riwardAnimator->Play("HideReward");
  co_await _missionGaugeUI->HideRewardAsync(ct);
}

}  // namespace Velmora::Main
