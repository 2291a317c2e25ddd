// Vibrates with its preset whenever its object is clicked, unless the object's button is
// switched off: a greyed-out button must not feel pressable.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "game/services/haptic_manager.h"

namespace Tandri::Haptics {

class HapticButton : public engine::Component, public engine::IPointerClickHandler {
 public:
  // Editor-set.
  HapticType _type = HapticType::LightImpact;

  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Button> _button;
};

}  // namespace Tandri::Haptics
