/*
 * Forwards most calls to the play button and the mission panel; its own work is turning owned
 * stars into mission progress. On that path the mission is set first, then the flight starts with
 * the star count, and a callback books each share in the save data as it is reported.
 */
#include "game/progression/home_ui.h"

#include "engine/async/awaitables.h"
#include "engine/core/scene_object.h"
#include "game/kit/saturating_math.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

namespace Velmora::Main {

void HomeUI::Show() {
  // The saved level may have moved since the button was built (the start-up repair of a win
  // closed on its complete screen, a testers' option): it always names the level play opens.
  _playButtonUI->UpdateLabel();
  GetSceneObject().SetActive(true);
}

void HomeUI::Hide() { GetSceneObject().SetActive(false); }

void HomeUI::HideMission() { _missionUI->Hide(); }

engine::Task<> HomeUI::WaitUntilClicked(engine::CancellationToken ct) { return _playButtonUI->OnClickAsync(ct); }

void HomeUI::Initialize() {
  _playButtonUI->Initialize();
  _missionUI->Initialize();
}

void HomeUI::SetNewMission(const MissionData& missionData) { _missionUI->SetNewMission(missionData); }

engine::Task<> HomeUI::ShowMissionAsync(const MissionData& missionData, engine::CancellationToken ct) {
  _missionUI->SetNewMission(missionData);
  int stars = InventoryManager::Get(ItemId::Star);
  // With no stars the mission is already set, but no flight starts.
  if (stars < 1) co_return;
  PlayStarAttractorAnimation(stars);
  // A controller that no longer exists counts as finished, so the wait cannot hang on it.
  engine::WaitUntil arrived([this] { return !_attractorController || !_attractorController->IsPlaying(); }, ct);
  co_await arrived;
}

void HomeUI::PlayStarAttractorAnimation(int stars) {
  if (_starSpawnParticle) _starSpawnParticle->Play();
  _attractorController->PlayClaimAnimation(
      stars, _starSpawner->GetTransform().Position(), _missionUI->TargetPosition(), [](int share) {
        // Shares of 2 and 3 raise the progress by 5 in total and lower the star count by the same.
        // The callback captures nothing, so it does not depend on this view.
        SaveData::SetMissionProgress(OstrelKit::Common::SaturatingAdd(SaveData::MissionProgress(), share));
        InventoryManager::Reduce(ItemId::Star, share);
      });
}

engine::Task<> HomeUI::OnCompleteMissionAsync(engine::CancellationToken ct) {
  co_await _missionUI->OnCompleteAsync(ct);
}

}  // namespace Velmora::Main
