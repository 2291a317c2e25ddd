// The in-game header: the number of the level being played.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

namespace Velmora::Main {

class HeaderUI : public UiBase {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _levelLabel;

  // "Level 12" for level 12.
  void Initialize(int level);
};

}  // namespace Velmora::Main
