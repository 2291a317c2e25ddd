// The home screen's view: the play button with the level, and the mission panel whose stars fly
// in from a spawn point.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/layout_rect.h"
#include "game/progression/mission_data.h"
#include "game/progression/mission_ui.h"
#include "game/ui/attractor_controller.h"
#include "game/ui/play_button_ui.h"

namespace Velmora::Main {

class HomeUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<PlayButtonUI> _playButtonUI;
  engine::Ref<AttractorController> _attractorController;
  engine::Ref<MissionUI> _missionUI;
  engine::Ref<engine::LayoutRect> _starSpawner;
  engine::Ref<engine::ParticleSystem> _starSpawnParticle;

  // Activate and deactivate the home screen's own object.
  void Show();
  void Hide();
  void HideMission();
  // Completes at the next click of the play button.
  engine::Task<> WaitUntilClicked(engine::CancellationToken ct);

  // Refreshes the play button's label and starts the gauge following the mission progress.
  void Initialize();
  void SetNewMission(const MissionData& missionData);
  // Sets up the gauge for the mission and flies the owned stars into it, moving each arriving
  // share from the inventory to the mission progress; completes when the last one has arrived.
  engine::Task<> ShowMissionAsync(const MissionData& missionData, engine::CancellationToken ct);
  engine::Task<> OnCompleteMissionAsync(engine::CancellationToken ct);

 private:
  void PlayStarAttractorAnimation(int stars);
};

}  // namespace Velmora::Main
