// A road's points boxed in runs must answer exactly as looking at every point would: the skip of
// far runs may only save time.
#include "tools/level_check/road_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Velmora::Tools;
using engine::Vec2;

namespace {

// The distance from p to the rectangle, measured in the rectangle's own frame.
float DistanceToBody(Vec2 p, Vec2 centre, Vec2 forward, Vec2 half) {
  Vec2 local{glm::dot(p - centre, Vec2{forward.y, -forward.x}), glm::dot(p - centre, forward)};
  Vec2 nearest = glm::clamp(local, -half, half);
  return glm::length(local - nearest);
}

// A road in along a straight, round a quarter bend and out along another straight, 0.1 apart.
std::vector<Vec2> BentRoad() {
  std::vector<Vec2> points;
  for (float y = -8; y < 0; y += 0.1f) points.push_back({0, y});
  for (float a = 0; a < 1.5708f; a += 0.1f / 3) points.push_back({3 - 3 * std::cos(a), 3 * std::sin(a)});
  for (float x = 3; x < 10; x += 0.1f) points.push_back({x, 3});
  return points;
}

}  // namespace

TEST(RoadSamplesTest, SidesOfABodyBesideAStraightRoad) {
  RoadSamples road(BentRoad());
  const Vec2 up{0, 1}, half{0.45f, 1.0f};
  struct Case {
    float x;
    bool near;
  };
  // The road runs along x = 0 up to y = 0: a body at y = -4 whose side is 0.4 off is near, 0.6 not.
  for (Case c : {Case{0.85f, true}, Case{1.05f, false}, Case{-0.85f, true}, Case{-1.05f, false}, Case{0, true}})
    EXPECT_EQ(road.Near({c.x, -4}, up, half, 0.5f), c.near) << "body centre at x " << c.x;
}

TEST(RoadSamplesTest, BoxedRunsAnswerAsEveryPointWould) {
  const std::vector<Vec2> points = BentRoad();
  RoadSamples road(points);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-4, 12), turn(0, 6.2832f), length(0.6f, 1.4f);
  int near = 0;
  for (int i = 0; i < 20000; ++i) {
    Vec2 centre{place(random), place(random) - 2};
    float a = turn(random);
    Vec2 forward{std::sin(a), std::cos(a)};
    Vec2 half{0.45f, length(random)};
    bool expected = false;
    for (Vec2 p : points) expected = expected || DistanceToBody(p, centre, forward, half) < 0.5f;
    near += expected;
    ASSERT_EQ(road.Near(centre, forward, half, 0.5f), expected) << "body " << i << " at " << centre.x << ", " << centre.y;
  }
  // The bodies fall on both sides of the answer, many of them close to the road.
  EXPECT_GT(near, 1000);
  EXPECT_LT(near, 19000);
}
