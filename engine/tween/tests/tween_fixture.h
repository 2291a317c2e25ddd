// Shared set-up for the tween tests: a fresh world stepped at 30 frames a second, and a float
// tween shortcut, since most behaviour is easiest to see on a plain number.
#pragma once

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

namespace engine::testing {

class TweenFixture : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 30.0;

  World world;
  TweenSystem& system = world.GetSystem<TweenSystem>();

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(kStep);
  }

  // A linear tween of `value` to `end`; other eases are set by the tests that are about them.
  static TweenHandle Linear(float& value, float end, double duration) {
    return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        ->SetEase(Ease::Linear);
  }
};

}  // namespace engine::testing
