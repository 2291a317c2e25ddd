// Panel group registration and how groups combine down the hierarchy.
#include "engine/ui/panel_group.h"

#include "engine/core/scene_object.h"
#include "engine/ui/layout_rect.h"


namespace engine {

PanelGroup::Effect PanelGroup::Effect::Under(const PanelGroup* group) const {
  if (!group || !group->Enabled()) return *this;
  if (group->ignoreParentGroups) return {group->ClampedAlpha(), group->interactable, group->blocksRaycasts};
  return {alpha * group->ClampedAlpha(), interactable && group->interactable, blocksRaycasts && group->blocksRaycasts};
}

PanelGroup::Effect PanelGroup::EffectOn(const SceneObject& object) {
  // Bottom-up: combining is a product and an "and", so the order does not matter, and the first
  // group that ignores its parents is the last one that counts. Groups are found through their
  // registration with the element (only awake groups count: a group that never woke sits on an
  // inactive object, whose subtree is neither drawn nor touched).
  Effect effect;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    const LayoutRect* rect = LayoutRect::Of(*o);
    const PanelGroup* group = rect ? rect->GetPanelGroup() : nullptr;
    if (!group || !group->Enabled()) continue;
    effect.alpha *= group->ClampedAlpha();
    effect.interactable = effect.interactable && group->interactable;
    effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
    if (group->ignoreParentGroups) break;
  }
  return effect;
}

void PanelGroup::Awake() {
  _rect = GetSceneObject().GetOrAddComponent<LayoutRect>();
  _rect->_group = Ref<PanelGroup>(this);
}

void PanelGroup::OnDestroy() {
  if (_rect && _rect->_group.Get() == this) _rect->_group.Reset();
}

}  // namespace engine
