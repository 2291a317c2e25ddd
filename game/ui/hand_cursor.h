// A hand picture that follows the mouse while a Shift key is held, for recording play videos
// on a desktop: an open hand with no button held, a tapping hand with the secondary button and
// a swiping hand with the primary one. Nothing else in the game refers to it.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"

#include <string>

namespace Wirra::HandCursor {

class HandCursor : public engine::Component {
 public:
  // --- authoring ---
  void SetCanvas(engine::Canvas* canvas) { _canvas = engine::Ref<engine::Canvas>(canvas); }
  // The hand image, a child of the canvas.
  void SetHand(engine::Image* hand) { _hand = engine::Ref<engine::Image>(hand); }
  // Sprite names of the three pictures.
  void SetPictures(std::string off, std::string tap, std::string swipe) {
    _off = std::move(off);
    _tap = std::move(tap);
    _swipe = std::move(swipe);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::Image> _hand;
  std::string _off;
  std::string _tap;
  std::string _swipe;
  engine::Ref<engine::LayoutRect> _canvasRectTransform;
};

}  // namespace Wirra::HandCursor
