// Component-wise division of 2D vectors; a zero component gives infinity or NaN, not an error.
#pragma once

#include "engine/core/math.h"

class Vector2Extensions {
 public:
  static engine::Vec2 Division(engine::Vec2 numerator, engine::Vec2 denominator) {
    return {numerator.x / denominator.x, numerator.y / denominator.y};
  }
};
