// Fades of panel groups, one running fade per group.
#include "game/kit/panel_group_extensions.h"

#include "engine/tween/tweens.h"

#include <map>

namespace {

// The fade running on each group. A handle outlives its group harmlessly: the fade is linked to
// the group's object and dies with it, and killing a dead tween does nothing.
std::map<const engine::PanelGroup*, engine::TweenHandle>& RunningFades() {
  static std::map<const engine::PanelGroup*, engine::TweenHandle> fades;
  return fades;
}

void StopFade(const engine::PanelGroup& group) {
  auto& fades = RunningFades();
  if (auto it = fades.find(&group); it != fades.end()) {
    it->second->Kill(false);
    fades.erase(it);
  }
}

}  // namespace

void PanelGroupExtensions::Show(engine::PanelGroup& group) {
  StopFade(group);
  group.alpha = 1;
  group.blocksRaycasts = true;
}

void PanelGroupExtensions::Hide(engine::PanelGroup& group) {
  StopFade(group);
  group.alpha = 0;
  group.blocksRaycasts = false;
}

void PanelGroupExtensions::Show(engine::PanelGroup& group, float duration) {
  group.blocksRaycasts = true;
  FadeTo(group, 1, duration);
}

void PanelGroupExtensions::Hide(engine::PanelGroup& group, float duration) {
  group.blocksRaycasts = false;
  FadeTo(group, 0, duration);
}

void PanelGroupExtensions::FadeTo(engine::PanelGroup& group, float alpha, float duration) {
  StopFade(group);
  engine::Ref<engine::PanelGroup> target(group);
  auto fade = engine::Tweens::To<float>([target] { return target ? target->alpha : 0.0f; },
                                        [target](float a) {
                                          if (target) target->alpha = a;
                                        },
                                        alpha, duration);
  fade->SetLink(group.GetSceneObject());
  RunningFades()[&group] = fade;
}
