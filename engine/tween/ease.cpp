// Easing curves: our names mapped onto the tweeny easing functions.
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Translates between curve names and enum values, and computes the curves themselves. One
// compile-time table pairs each value with its spelling; parsing and naming both search it from
// the front, and the list of all curves is copied from it. The curve computation does not use the
// table but has its own switch, so a new curve must be added in both places. With only a table
// entry it would parse but run linearly; with only a switch case it could not be found by name.
struct EaseEntry {
  Ease ease;
  std::string_view name;
};

// Keep these in the enum's declaration order, because AllEases passes this order on and the header
// promises it. The array size is deduced from the entries.
constexpr std::array kEases{
    EaseEntry{Ease::Linear, "Linear"},
    EaseEntry{Ease::InSine, "InSine"},         EaseEntry{Ease::OutSine, "OutSine"},
    EaseEntry{Ease::InOutSine, "InOutSine"},   EaseEntry{Ease::InQuad, "InQuad"},
    EaseEntry{Ease::OutQuad, "OutQuad"},       EaseEntry{Ease::InOutQuad, "InOutQuad"},
    EaseEntry{Ease::InCubic, "InCubic"},       EaseEntry{Ease::OutCubic, "OutCubic"},
    EaseEntry{Ease::InOutCubic, "InOutCubic"}, EaseEntry{Ease::InQuart, "InQuart"},
    EaseEntry{Ease::OutQuart, "OutQuart"},     EaseEntry{Ease::InOutQuart, "InOutQuart"},
    EaseEntry{Ease::InQuint, "InQuint"},       EaseEntry{Ease::OutQuint, "OutQuint"},
    EaseEntry{Ease::InOutQuint, "InOutQuint"}, EaseEntry{Ease::InExpo, "InExpo"},
    EaseEntry{Ease::OutExpo, "OutExpo"},       EaseEntry{Ease::InOutExpo, "InOutExpo"},
    EaseEntry{Ease::InCirc, "InCirc"},         EaseEntry{Ease::OutCirc, "OutCirc"},
    EaseEntry{Ease::InOutCirc, "InOutCirc"},   EaseEntry{Ease::InElastic, "InElastic"},
    EaseEntry{Ease::OutElastic, "OutElastic"}, EaseEntry{Ease::InOutElastic, "InOutElastic"},
    EaseEntry{Ease::InBack, "InBack"},         EaseEntry{Ease::OutBack, "OutBack"},
    EaseEntry{Ease::InOutBack, "InOutBack"},   EaseEntry{Ease::InBounce, "InBounce"},
    EaseEntry{Ease::OutBounce, "OutBounce"},   EaseEntry{Ease::InOutBounce, "InOutBounce"},
};

// Sized from the table, so the list cannot fall out of step when an entry is added or removed.
constexpr std::array<Ease, kEases.size()> MakeEaseList() {
  std::array<Ease, kEases.size()> list{};
  for (size_t i = 0; i < kEases.size(); ++i) list[i] = kEases[i].ease;
  return list;
}
// Has static storage, so the span that AllEases returns stays valid for the whole run.
constexpr auto kEaseList = MakeEaseList();

// The lengths are compared first, which lets the loop index both strings with one counter and
// keeps a mere prefix from matching: "OutQuad" is not "OutQuadd".
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because char may be signed, and std::tolower is undefined for negative
  // values other than EOF.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Returns the eased fraction of the way from 0 to 1, which the caller scales to its own range:
// InQuad at 0.5 gives 0.25. Progress outside the range is held at the ends, so -0.2 gives 0 and
// 1.5 gives 1, but the result in between is not clamped.
float EaseValue(Ease ease, float t) {
  // The exponential curves never quite reach 0 or 1 (2^-10 is left over), so the ends are pinned
  // here rather than leaving every tween a hair short of its target.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  using E = tweeny::easing;
  // There is no default case, so compilers that check enum switches can warn when a curve is left
  // out.
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only when no case matches, for instance with an integer cast to Ease; progress then
  // passes through unchanged, as with Linear.
  return t;
}

// Compares whole names without trimming, so a stray space makes a name unknown. The first match
// wins, which is why names in the table must differ by more than letter case.
Ease ParseEase(std::string_view name) {
  for (const EaseEntry& entry : kEases)
    if (SameIgnoringCase(entry.name, name)) return entry.ease;
  // The view is copied into a string because a literal and a string_view cannot be joined with +.
  throw std::invalid_argument("unknown ease '" + std::string(name) + "'");
}

// The result views a string literal, so it may be kept without copying. An unlisted value gives
// "?" instead of throwing, and ParseEase does not accept that back.
std::string_view EaseName(Ease ease) {
  for (const EaseEntry& entry : kEases)
    if (entry.ease == ease) return entry.name;
  return "?";
}

std::span<const Ease> AllEases() { return kEaseList; }

}  // namespace engine
