// Keeps a dialog's card whole on the screen, whatever the window's shape. Cards are laid out for
// a tall phone; on a squat or landscape window the canvas is shorter than the card, so this
// shrinks the card (never grows it) until it and a margin fit the rect of the object this sits
// on. It scales its own object, which holds the card, so the card's own pop-in scale still plays.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/screen.h"
#include "engine/ui/layout_rect.h"

#include <optional>

namespace Wirra::Game {

class CardFitter : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::LayoutRect> card;
  float margin = 32;  // canvas units kept clear on every side of the card

  // The scale the card needs in a rect of `room` canvas units: 1 when it fits as authored.
  static float FitScale(engine::Vec2 cardSize, engine::Vec2 room, float margin);

 protected:
  void OnEnable() override { _fitFor.reset(); }
  void Update() override;

 private:
  void Refresh();

  // The window and card size the card was last fitted to: laying the card out is a walk up its
  // parents, too dear for every frame of every dialog, and only a new window shape or a card
  // resized for what it shows changes the answer.
  struct Window {
    int width, height;
    engine::Rect safeArea;
    engine::Vec2 cardSize;
    bool operator==(const Window&) const = default;
  };
  std::optional<Window> _fitFor;
};

}  // namespace Wirra::Game
