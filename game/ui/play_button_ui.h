// The home screen's play button, labelled with the level it starts. The home screen awaits its
// click through OnClickAsync.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/ui/button_ui.h"

namespace Velmora::Main {

class PlayButtonUI : public ButtonUI {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _levelLabel;

  void Initialize() override { UpdateLabel(); }
  // "Level n" with the saved level.
  void UpdateLabel();
  void Show() override {}
  void Hide() override {}
  void OnClick() override {}
};

}  // namespace Velmora::Main
