// Selectable: the shared base of the interactive controls (Button, Slider): the interactable
// flag, the press/hover state the pointer gives them, and the colour tint their target graphic
// shows for it. A control is interactable when its own flag is set and no enclosing panel group
// says otherwise. A non-interactable control still catches the pointer (what lies under it gets
// nothing); it just does not act.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Graphic;

enum class SelectionTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
  Vec4 normalColor{1.0f};
  Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // Editor-set fields.
  bool interactable = true;
  SelectionTransition transition = SelectionTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // the graphic that shows the state; defaults to the one on this object

  bool IsInteractable() const;
  SelectionState CurrentState() const;
  bool IsPressed() const { return _pressed; }
  bool IsHovered() const { return _hovered; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Shows the current state on the target graphic.
  void ApplyTransition();

 private:
  bool _pressed = false;
  bool _hovered = false;
};

}  // namespace engine
