// PanelGroup: one opacity and one input switch for a whole subtree of UI elements.
//
//   alpha           multiplies the drawn alpha of every graphic below (nested groups multiply)
//   interactable    false makes every button and slider below non-interactable
//   blocksRaycasts  false lets the pointer pass through every graphic below, to what is under
//                   the subtree; true leaves the graphics to catch it as usual (the group itself
//                   has no area of its own)
//   ignoreParentGroups  this group starts afresh instead of combining with the groups above
//
// A disabled PanelGroup component has no effect.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class LayoutRect;

class PanelGroup final : public Component {
 public:
  // Editor-set fields.
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // alpha clamped to 0..1 (animations may overshoot).
  float ClampedAlpha() const { return alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }

  // What a subtree inherits from the enabled groups on an object and its ancestors.
  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Combines the effect of the groups above with a group on the next object down.
    Effect Under(const PanelGroup* group) const;
  };
  // The combined effect on an object's subtree of the groups on it and above it.
  static Effect EffectOn(const SceneObject& object);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<LayoutRect> _rect;
};

}  // namespace engine
