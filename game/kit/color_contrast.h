// Text contrast as screen-reading guidelines measure it: the relative luminance of an sRGB
// colour and the ratio between two of them (1 to 21; body text wants at least 4.5).
#pragma once

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace ColorContrast {

inline float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

inline float RelativeLuminance(const engine::Vec4& color) {
  return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

inline float Ratio(const engine::Vec4& a, const engine::Vec4& b) {
  float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Of white and `ink`, the one that reads better on `background`.
inline engine::Vec4 ReadableOn(const engine::Vec4& background, const engine::Vec4& ink) {
  const engine::Vec4 white(1);
  return Ratio(white, background) >= Ratio(ink, background) ? white : ink;
}

}  // namespace ColorContrast
