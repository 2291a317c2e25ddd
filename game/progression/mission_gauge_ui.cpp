/*
 * Turns saved mission progress into a bar position and a label. The per-frame watcher and
 * SetNewMission both end in UpdateCount, which compares the new progress with the last drawn one
 * to choose between a jump and a slide. Updates that come before a mission is set are dropped.
 */
#include "game/progression/mission_gauge_ui.h"

#include "engine/rx/frame_streams.h"
#include "engine/tween/tweens.h"
#include "game/progression/save_data.h"

#include <fmt/format.h>

#include <algorithm>

namespace Velmora::Main {

void MissionGaugeUI::Initialize() {
  _following.Dispose();  // a second call must not follow twice
  _following = engine::EveryValueChanged<int>([] { return SaveData::MissionProgress(); }, engine::Ref<engine::Object>(this))
                   .Subscribe([this](const int& progress) { UpdateCount(progress); });
  Own(_following);
}

void MissionGaugeUI::SetNewMission(const MissionData& missionData) {
  SetMission(missionData);
  // Comes after SetMission because the target is read from the stored mission.
  UpdateCount(SaveData::MissionProgress());
  _missionTargetUI->GetTransform().SetLocalScale(engine::Vec3(1));
}

void MissionGaugeUI::SetMission(const MissionData& missionData) {
  _missionData = missionData;
  _missionRewardUI->Initialize(missionData.RewardAmount());
}

void MissionGaugeUI::UpdateCount(int progress) {
  if (!_missionData) return;
  // Stops the earlier slide so that two tweens never write the slider at once.
  if (_sliderTween) _sliderTween->Kill();
  int target = _missionData->TargetAmount();
  // A target of 0 counts as already full rather than dividing by zero.
  float fill = target > 0 ? std::clamp(static_cast<float>(progress) / static_cast<float>(target), 0.0f, 1.0f) : 1.0f;
  // Any update jumps while the last drawn progress is 0. Going from 4 to 6 of 10 slides the bar
  // from 0.4 to 0.6 and pops the icon; a drop slides without the pop.
  if (_lastProgress == 0) {
    _slider->SetValue(fill);
  } else {
    engine::Slider* slider = _slider.Get();
    _sliderTween = engine::Tweens::To<float>([slider] { return slider->Value(); }, [slider](float v) { slider->SetValue(v); },
                                             fill, 0.2);
    _sliderTween->SetLink(slider->GetSceneObject());
    if (_lastProgress < progress) _missionTargetUI->Get();
  }
  _text->SetText(fmt::format("{0}/{1}", progress, target));
  _lastProgress = progress;
}

}  // namespace Velmora::Main
