// The bar towards the next present on the level-complete screen: a filled image and a
// percentage label.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Wirra::Game {

class PresentProgressBarUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _progressText;  // "{0}%"
  engine::Ref<engine::Image> _maskImage;    // its fill amount draws the bar

  // Shows `rate` at once.
  void Initialize(float rate);
  // Runs the bar from its current fill to newRate over half a second; cancelling stops it where
  // it stands.
  engine::Task<> ShowAsync(float newRate, engine::CancellationToken ct);

 private:
  void Display(float rate);
};

}  // namespace Wirra::Game
