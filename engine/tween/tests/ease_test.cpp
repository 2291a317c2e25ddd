// Ease names as data files spell them, and the curves' shape where it matters to the game.
#include "engine/tween/ease.h"
#include "tween_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// Checks the name lookup in both directions, then the curve values at their ends, midpoints and
// overshoot, and finally a curve applied through a running tween. Only that last test needs the
// tween fixture; the others call the free functions directly.
TEST(EaseNames, ParsesNamesIgnoringCase) {
  struct Case {
    const char* name;
    Ease ease;
  };
  const Case cases[] = {
      {"Linear", Ease::Linear},       {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic},     {"OutBack", Ease::OutBack},       {"inoutback", Ease::InOutBack},
      {"OUTBOUNCE", Ease::OutBounce}, {"OutElastic", Ease::OutElastic}, {"InSine", Ease::InSine},
      {"InOutExpo", Ease::InOutExpo}, {"OutCirc", Ease::OutCirc},       {"InQuint", Ease::InQuint},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseEase(c.name), c.ease) << c.name;
}

TEST(EaseNames, EveryCurveRoundTripsThroughItsName) {
  // Linear plus ten families with In, Out and InOut forms makes 31; a new curve must change this
  // number.
  EXPECT_EQ(AllEases().size(), 31u);
  for (Ease ease : AllEases()) EXPECT_EQ(ParseEase(EaseName(ease)), ease) << EaseName(ease);
}

TEST(EaseNames, UnknownNamesThrow) {
  // These pin that matching covers the whole name and that spaces are neither trimmed nor skipped.
  for (const char* name : {"", "OutQuadd", " OutQuad", "Out Quad", "Flash", "Smooth"})
    EXPECT_THROW(ParseEase(name), std::invalid_argument) << '"' << name << '"';
}

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  // A tween must land exactly on its end value; the exponential curves alone would miss by 2^-10.
  for (Ease ease : AllEases()) {
    // Exact comparison is intended, since both ends come from early returns and not from curve
    // arithmetic.
    EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << EaseName(ease);
  }
}

TEST(EaseCurves, MidpointsMatchTheirCurves) {
  struct Case {
    Ease ease;
    float half;
  };
  // The expected values follow from the formulas: InQuad is 0.5 squared, or 0.25, and OutQuad
  // mirrors it as 1 - 0.25.
  const Case cases[] = {
      {Ease::Linear, 0.5f},  {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},       {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::OutBounce, 0.765625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f) << EaseName(c.ease);
}

TEST(EaseCurves, BackOvershootsTheEnd) {
  float highest = 0;
  // The peak lies between the ends, so the curve is sampled in steps of 0.01 instead of at one
  // guessed point.
  for (int i = 0; i <= 100; ++i) highest = std::max(highest, EaseValue(Ease::OutBack, static_cast<float>(i) / 100));
  EXPECT_GT(highest, 1.05f);
}

class EaseOnTween : public engine::testing::TweenFixture {};

TEST_F(EaseOnTween, SetEaseByNameUsesTheCurveAndRejectsUnknownNames) {
  float value = 0;
  TweenHandle tween = Linear(value, 1, 1.0)->SetEase("InQuad");
  EXPECT_EQ(tween->GetEase(), Ease::InQuad);
  EXPECT_THROW(tween->SetEase("Quadratic"), std::invalid_argument);
  // Fifteen frames are half of the one-second tween, where InQuad gives 0.25. This also shows that
  // the rejected name left the earlier curve in place.
  Frames(15);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
}

}  // namespace
