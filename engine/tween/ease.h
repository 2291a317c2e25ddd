// Easing curves for tweens: the names designers use in level and UI data, and the curve values.
#pragma once

#include <span>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// Eased progress for progress t in [0, 1]. The ends are exact (0 -> 0, 1 -> 1) for every curve,
// so a finished tween lands on its end value; Back and Elastic overshoot in between.
float EaseValue(Ease ease, float t);

// Parses a curve name such as "OutQuad" (letter case is ignored, since the names come from
// hand-written data files); throws std::invalid_argument for an unknown name.
Ease ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);
// Every curve, in declaration order (for pickers in the debug panel).
std::span<const Ease> AllEases();

}  // namespace engine
