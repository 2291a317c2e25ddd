// Image's aspect fitting.
#include "engine/ui/image.h"

#include "engine/ui/layout_rect.h"

namespace engine {

// Compares the sprite's and rect's aspects to find the limiting side; a zero or negative size
// returns the rect unfitted.
Rect Image::DrawRect(Vec2 spriteSize) {
  Rect rect = RectTransform().Rect();
  if (!preserveAspect || spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  float spriteAspect = spriteSize.x / spriteSize.y;
  float rectAspect = rect.width / rect.height;
  Vec2 center = rect.Center();
  // A 200x100 sprite in a 100x100 rect: 2 > 1, so the width stays 100 and h is 50.
  if (spriteAspect > rectAspect) {
    float h = rect.width / spriteAspect;
    return {rect.x, center.y - h / 2, rect.width, h};
  }
  float w = rect.height * spriteAspect;
  return {center.x - w / 2, rect.y, w, rect.height};
}

}  // namespace engine
