// The teaching levels' words: while the hand leads, a bubble shows the stage's tutorial message
// in the band between the header and the buttons, at the place that hides least: never the thing
// the hand points at, no waiting car where it can help it, and the targets still to come where
// it can, turning narrow and tall beside the lot when that hides less. It fades out when the tutorial ends or the stage
// goes.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

#include <vector>

namespace Velmora::Main {

class Game;
class Tutorial;

class TutorialMessageUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<Game> _game;
  engine::Ref<engine::LayoutRect> _bubble;  // anchored at the top or the bottom of the screen
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::Animator> _animator;  // "Show" and "Hide"
  float _topOffset = -330;                  // the highest place: below the header
  float _bottomOffset = 430;                // the lowest place: above the retry and power-up buttons
  // A taller, narrower shape the bubble may take beside the lot where the wide one would hide
  // something (a landscape window's lot fills the band's middle); zero: none.
  engine::Vec2 _narrowSize{0};

  bool IsShown() const;
  bool IsAtTop() const { return _placed && _slot == 0; }

 protected:
  void Update() override;

 private:
  Tutorial* ActiveTutorial() const;
  void Place(const Tutorial& tutorial);
  // On the screen, in pixels, once per placing: the marks of each target still to come (the one
  // to tap now first) and the footprints (x0, y0, x1, y1) of the waiting cars.
  struct InView {
    std::vector<std::vector<engine::Vec2>> targets;
    std::vector<engine::Vec4> cars;
  };
  InView WhatCouldBeHidden(const Tutorial& tutorial) const;
  // What the bubble of `size` would hide with its centre at `centre` (screen pixels).
  static int Cost(const InView& view, engine::Vec2 centre, engine::Vec2 size);

  int _slot = 0;  // of the places it may take, 0 the highest, centred, in the authored shape
  bool _placed = false;
  engine::Vec2 _wideSize{0};  // the authored shape, taken from the bubble before its first placing
};

}  // namespace Velmora::Main
