// One power-up button of the in-game screen: locked (with "LVL n") below its unlock level, the
// owned count on an animated badge, and a one-second cool-down after every accepted tap, which
// is passed on through OnClick.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/animation_counter_ui.h"
#include "game/ui/power_up_data.h"
#include "game/ui/ui_base.h"

#include <functional>
#include <memory>

namespace Velmora::Main {

class PowerUpsUI : public UiBase {
 public:
  static constexpr float ClickDuration = 1.0f;  // seconds of game time between accepted taps

  // --- authored ---
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Text> _qtyText;  // the badge's label; the counter writes it
  engine::Ref<engine::SceneObject> _lockSkin;
  engine::Ref<Tandri::AnimationCounterUI> _animCounter;
  engine::Ref<engine::Text> _levelText;
  std::shared_ptr<Velmora::PowerUpData> _powerUpData;
  engine::Ref<engine::SceneObject> _glow;      // lit while this power-up's choice runs (optional)
  engine::Ref<engine::SceneObject> _priceTag;  // shown with the price when none is left (optional)
  engine::Ref<engine::Text> _priceText;

  void SetGlow(bool lit) {
    if (engine::SceneObject* glow = _glow.Get(); glow && glow->ActiveSelf() != lit) glow->SetActive(lit);
  }

  // Called on every accepted tap; the in-game screen assigns it.
  std::function<void()> OnClick;

  Velmora::PowerUpData* PowerUpsData() const { return _powerUpData.get(); }
  // Locks or unlocks the button by the saved level; at its unlock level it is drawn above its
  // siblings (the tutorial bubble points at it), otherwise below.
  void OnStartGame();

  float CoolTime() const { return _coolTime; }

 protected:
  // Publishes the button's position to the definition; throws std::logic_error without a
  // definition or a LayoutRect.
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnButtonClicked();

  float _coolTime = 0;
};

}  // namespace Velmora::Main
