#include "game/ui/card_fitter.h"

#include <algorithm>

namespace Wirra::Game {

float CardFitter::FitScale(engine::Vec2 cardSize, engine::Vec2 room, float margin) {
  float scale = 1;
  for (int axis = 0; axis < 2; ++axis)
    if (cardSize[axis] > 0) scale = std::min(scale, (room[axis] - 2 * margin) / cardSize[axis]);
  // A window too small for any card still shows a speck of it rather than flipping it over.
  return std::max(scale, 0.05f);
}

void CardFitter::Update() {
  const Window now{engine::Screen::Width(), engine::Screen::Height(), engine::Screen::SafeArea(),
                   card ? card->SizeDelta() : engine::Vec2(0)};
  if (_fitFor == now) return;
  _fitFor = now;
  Refresh();
}

void CardFitter::Refresh() {
  auto* frame = engine::LayoutRect::Of(GetSceneObject());
  if (!frame || !card) return;
  const float scale = FitScale(card->Size(), frame->Size(), margin);
  if (frame->LocalScale().x != scale) frame->SetLocalScale({scale, scale, 1});
}

}  // namespace Wirra::Game
