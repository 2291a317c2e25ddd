// The teaching levels' words: while the hand leads, a bubble shows the stage's tutorial message
// below the header, or above the buttons where that hides less of what the hand points at now and
// next; it fades out when the tutorial ends or the stage goes.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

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
  float _topOffset = -330;                  // below the header
  float _bottomOffset = 430;                // above the retry and power-up buttons

  bool IsShown() const;
  bool IsAtTop() const { return _atTop; }

 protected:
  void Update() override;

 private:
  Tutorial* ActiveTutorial() const;
  void Place(const Tutorial& tutorial);
  int Cost(const Tutorial& tutorial, bool atTop);

  bool _atTop = true;
  bool _placed = false;
};

}  // namespace Velmora::Main
