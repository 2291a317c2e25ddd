// Selectable state and its colour tint.
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panel_group.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && PanelGroup::EffectOn(GetSceneObject()).interactable; }

SelectionState Selectable::CurrentState() const {
  // The order is the priority: a held control that becomes non-interactable shows Disabled, and a
  // press hides the hover beneath it.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (_pressed) return SelectionState::Pressed;
  if (_hovered) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != 0) return;
  // Recorded even while the control is non-interactable; CurrentState hides it then, and shows
  // Pressed if the control becomes interactable before the release.
  _pressed = true;
  ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != 0) return;
  _pressed = false;
  ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _hovered = true;
  ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  _hovered = false;
  ApplyTransition();
}

void Selectable::Awake() {
  // A graphic wired before Awake is kept. With none found either, the reference stays empty and
  // ApplyTransition does nothing.
  if (!targetGraphic) targetGraphic = GetSceneObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
  // Forgets the pointer, so a control enabled again starts from Normal instead of a press that
  // ended meanwhile. The tint is reset directly because CurrentState knows nothing of being
  // disabled as a component.
  _pressed = _hovered = false;
  if (Graphic* graphic = targetGraphic.Get(); graphic && transition == SelectionTransition::ColorTint)
    graphic->SetTint(Vec4(1.0f));
}

// Once a frame, for changes the pointer does not report (interactable flags, panel groups).
void Selectable::LateUpdate() { ApplyTransition(); }

void Selectable::ApplyTransition() {
  Graphic* graphic = targetGraphic.Get();
  if (!graphic || transition != SelectionTransition::ColorTint) return;
  const Vec4* tint = &colors.normalColor;
  switch (CurrentState()) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted: tint = &colors.highlightedColor; break;
    case SelectionState::Pressed: tint = &colors.pressedColor; break;
    case SelectionState::Disabled: tint = &colors.disabledColor; break;
  }
  graphic->SetTint(*tint);
}

}  // namespace engine
