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

  // Coins already owned but still to arrive on screen (a reward flying in): the counter leaves
  // them out until they are released, then counts up to them.
  void HoldBack(int amount);
  void Release(int amount);
  void ReleaseAll() { Release(_heldBack); }
  int HeldBack() const { return _heldBack; }

 protected:
  void Start() override;

 private:
  int Shown() const;
  int _heldBack = 0;
};

}  // namespace Velmora::Main
