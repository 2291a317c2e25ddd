// The coin counter: shows the owned coins and counts up (or down) to every change.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ui/animation_counter_ui.h"

namespace Velmora::Main {

class CoinUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<Tandri::AnimationCounterUI> _animCounter;

 protected:
  void Start() override;
};

}  // namespace Velmora::Main
