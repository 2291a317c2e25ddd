// Image: a UI element that shows a sprite (named; the renderer owns the pictures) tinted by its
// colour, either whole or partly filled (progress bars, radial timers).
//
// Fill: fillAmount 0..1 of the rect is shown, starting from fillOrigin:
//   Horizontal  origin 0 = left, 1 = right
//   Vertical    origin 0 = bottom, 1 = top
//   Radial360   origin 0 = bottom, 1 = right, 2 = top, 3 = left; sweeping clockwise or not
// preserveAspect shrinks the drawn rect to the sprite's aspect inside the element's rect.
#pragma once

#include "engine/ui/graphic.h"

#include <string>

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  // Editor-set fields.
  std::string sprite;  // the renderer's name for the picture; empty draws a plain rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

  // The local rect the sprite is drawn in, given the sprite's size in pixels: the element's rect,
  // or with preserveAspect the largest rect of the sprite's aspect centred inside it.
  Rect DrawRect(Vec2 spriteSize);

 private:
  float _fillAmount = 1.0f;
};

}  // namespace engine
