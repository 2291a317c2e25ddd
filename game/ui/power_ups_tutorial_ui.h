// The power-up tutorial bubble: at the level where a power-up unlocks it hands out that
// power-up's default quantity and points at its button with the definition's text; it goes
// away as soon as a taught count leaves its default, or at the next level without an unlock, and
// never comes back once the power-up has been used.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "game/ui/power_up_data.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Main {

class PowerUpsTutorialUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::LayoutRect> _target;  // moved over the button
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::Animator> _animator;  // "Show" and "Hide"
  std::vector<std::shared_ptr<Velmora::PowerUpData>> _powerUpsData;

  // Grants and shows the tutorial of every power-up unlocking at the saved level; hides the
  // bubble when none does.
  void ShowTutorial();
  void Show(engine::Vec2 position, const std::string& tutorialText);
  // Plays "Hide" unless the bubble is already hidden or hiding: replaying the fade-out on a
  // hidden bubble would flash it up first.
  void Hide();

  bool IsShown() const;

  // Once a power-up has been used its lesson is over: the bubble never returns, not even on a
  // replay of the unlock level (which still hands the charges out again).
  static constexpr const char* UsedKeyPrefix = "Velmora.PowerUpTutorialUsed.";
  static std::string UsedKey(PowerUpsType type);
  static bool WasUsed(PowerUpsType type);
  static void MarkUsed(PowerUpsType type);

 protected:
  void Start() override;
};

}  // namespace Velmora::Main
