// The frame-rate label of the screens. It clears its label on the first frame and leaves it
// blank; the counters are kept for a build that wants to show the rate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

#include <cstdint>

namespace Wirra::Game {

class FPSDisplay : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _text;

  int32_t frameCount = 0;
  float prevTime = 0;

 protected:
  void Start() override {
    frameCount = 0;
    prevTime = 0;
    _text->SetText("");
  }
};

}  // namespace Wirra::Game
