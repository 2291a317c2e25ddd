// Click haptics.
#include "game/services/haptic_button.h"

#include "engine/core/scene_object.h"

namespace Tandri::Haptics {

// Looks the button up once in Awake; a click plays the preset when there is no button or the
// button is interactable.
void HapticButton::Awake() { _button = engine::Ref<engine::Button>(GetSceneObject().GetComponent<engine::Button>()); }

void HapticButton::OnPointerClick(engine::PointerEventData&) {
  engine::Button* button = _button.Get();
  if (!button || button->IsInteractable()) HapticManager::Play(_type);
}

}  // namespace Tandri::Haptics
