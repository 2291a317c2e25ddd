// Fits a panel's anchors to the screen's safe area (the part without notches and rounded
// corners), when it wakes and again on the first frame after the area changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_rect.h"

namespace Wirra::Game {

class SafeAreaFitter : public engine::Component {
 public:
  // --- authored; may be absent ---
  engine::Ref<engine::LayoutRect> safeAreaContent;

  engine::Rect lastSafeArea{};

 protected:
  void Awake() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace Wirra::Game
