// The smooth path as roads use it: lengths, where distances land on the curve, standardising,
// the path object's transform, and the orientation carts take from it.
#include "engine/app/headless_runner.h"
#include "engine/path/smooth_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

class SmoothPathTest : public ::testing::Test {
 protected:
  SmoothPath& MakePath(std::vector<PathWaypoint> waypoints, bool looped = false) {
    auto& path = world.CreateObject("road").AddComponent<SmoothPath>();
    path.SetWaypoints(std::move(waypoints));
    path.SetLooped(looped);
    return path;
  }
  // An S-bend with uneven spacing: the kind of road where a naive parameterisation would make
  // cars speed up and slow down.
  SmoothPath& MakeBend() {
    return MakePath({{{0, 0, 0}}, {{0, 0, 4}}, {{3, 0, 5}}, {{4, 0, 9}}, {{4.5f, 0, 9.5f}}, {{8, 0, 10}}});
  }
  std::vector<PathWaypoint> Circle(float radius, int count) {
    std::vector<PathWaypoint> points;
    for (int i = 0; i < count; ++i) {
      float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
      points.push_back({{radius * std::cos(a), 0, radius * std::sin(a)}});
    }
    return points;
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
};

TEST_F(SmoothPathTest, StraightTwoWaypointPathIsExactlyItsGeometricLength) {
  struct Case {
    Vec3 from, to;
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 10}}, {{1, 2, 3}, {-4, 6, 3}}, {{0, 0, 0}, {0.25f, 0, 0}}};
  for (const Case& c : cases) {
    SmoothPath& path = MakePath({{c.from}, {c.to}});
    EXPECT_NEAR(path.PathLength(), glm::length(c.to - c.from), 1e-5f);
    // A straight road is walked at an even pace: halfway by distance is the midpoint.
    Vec3 mid = path.EvaluatePosition(path.PathLength() / 2, PathUnits::Distance);
    EXPECT_NEAR(glm::length(mid - (c.from + c.to) / 2.0f), 0, 1e-5f);
  }
}

TEST_F(SmoothPathTest, PassesThroughEveryWaypointAndMeasuresCurvesByArcLength) {
  SmoothPath& bend = MakeBend();
  for (int i = 0; i < bend.WaypointCount(); ++i) {
    Vec3 at = bend.EvaluatePosition(static_cast<float>(i));
    EXPECT_NEAR(glm::length(at - bend.Waypoints()[static_cast<size_t>(i)].position), 0, 1e-5f) << "waypoint " << i;
  }
  // Sixteen points on a circle: the looped spline lies on the circle to within a fraction of a
  // percent, so its length must too.
  SmoothPath& ring = MakePath(Circle(3, 16), true);
  EXPECT_NEAR(ring.PathLength(), 2 * std::numbers::pi_v<float> * 3, 0.01f);
}

TEST_F(SmoothPathTest, EqualStepsOfDistanceAreEqualStepsAlongTheCurve) {
  SmoothPath& bend = MakeBend();
  const float length = bend.PathLength();
  const float step = 0.05f;
  for (float d = 0; d + step <= length; d += 0.37f) {
    Vec3 a = bend.EvaluatePosition(d, PathUnits::Distance);
    Vec3 b = bend.EvaluatePosition(d + step, PathUnits::Distance);
    EXPECT_NEAR(glm::length(b - a), step, step * 0.01f) << "at distance " << d;
  }
}

TEST_F(SmoothPathTest, DistanceAndPathUnitsRoundTrip) {
  SmoothPath& bend = MakeBend();
  const float length = bend.PathLength();
  float previousUnit = -1;
  for (int i = 0; i <= 100; ++i) {
    float d = length * static_cast<float>(i) / 100.0f;
    float unit = bend.ToNativePathUnits(d, PathUnits::Distance);
    EXPECT_GT(unit, previousUnit) << "units must grow with distance";
    previousUnit = unit;
    EXPECT_NEAR(bend.FromPathNativeUnits(unit, PathUnits::Distance), d, 1e-4f) << "distance " << d;
  }
  EXPECT_FLOAT_EQ(bend.ToNativePathUnits(0, PathUnits::Distance), 0);
  EXPECT_FLOAT_EQ(bend.ToNativePathUnits(length, PathUnits::Distance), bend.MaxUnit());
  EXPECT_FLOAT_EQ(bend.FromPathNativeUnits(bend.MaxUnit(), PathUnits::Distance), length);
  // Waypoint 3 by unit and by its distance are the same point.
  float d3 = bend.FromPathNativeUnits(3, PathUnits::Distance);
  EXPECT_NEAR(glm::length(bend.EvaluatePosition(d3, PathUnits::Distance) - bend.EvaluatePosition(3)), 0, 1e-4f);
}

TEST_F(SmoothPathTest, StandardisingClampsOpenPathsAndWrapsLoopedOnes) {
  SmoothPath& open = MakePath({{{0, 0, 0}}, {{0, 0, 10}}, {{10, 0, 10}}});
  SmoothPath& ring = MakePath(Circle(2, 4), true);
  const float ringLength = ring.PathLength();
  struct Case {
    SmoothPath* path;
    float pos;
    PathUnits units;
    float expected;
  };
  const Case cases[] = {
      {&open, -1, PathUnits::Path, 0},
      {&open, 1.5f, PathUnits::Path, 1.5f},
      {&open, 7, PathUnits::Path, 2},
      {&open, 1000, PathUnits::Distance, open.PathLength()},
      {&open, -3, PathUnits::Distance, 0},
      {&ring, 4, PathUnits::Path, 0},
      {&ring, 5.25f, PathUnits::Path, 1.25f},
      {&ring, -0.5f, PathUnits::Path, 3.5f},
      {&ring, ringLength + 1, PathUnits::Distance, 1},
      {&ring, -1, PathUnits::Distance, ringLength - 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.path->StandardizeUnit(c.pos, c.units), c.expected, 1e-4f)
        << (c.path == &open ? "open " : "looped ") << c.pos << (c.units == PathUnits::Path ? " units" : " distance");
  EXPECT_EQ(open.MaxUnit(), 2);
  EXPECT_EQ(ring.MaxUnit(), 4);
  // The looped path closes: its end is its start.
  EXPECT_NEAR(glm::length(ring.EvaluatePosition(ringLength - 1e-4f, PathUnits::Distance) - ring.EvaluatePosition(0)), 0, 1e-3f);
}

TEST_F(SmoothPathTest, ChangingWaypointsInvalidatesTheCachedLength) {
  SmoothPath& path = MakePath({{{0, 0, 0}}, {{0, 0, 10}}});
  EXPECT_NEAR(path.PathLength(), 10, 1e-5f);
  path.SetWaypoint(1, {{0, 0, 4}});
  EXPECT_NEAR(path.PathLength(), 4, 1e-5f);
  path.AddWaypoint({{0, 0, 6}});
  EXPECT_NEAR(path.PathLength(), 6, 1e-5f);
  path.SetLooped(true);  // now it runs back to the start as well
  EXPECT_GT(path.PathLength(), 11.9f);
  EXPECT_THROW(path.SetWaypoint(3, {}), std::out_of_range);
}

TEST_F(SmoothPathTest, FollowsThePathObjectsTransform) {
  SmoothPath& path = MakePath({{{0, 0, 0}}, {{0, 0, 10}}});
  Transform& transform = path.GetTransform();
  transform.SetPosition({5, 0, 0});
  transform.SetEulerAngles({0, 90, 0});  // local +Z now points along world +X
  EXPECT_NEAR(glm::length(path.EvaluatePosition(1) - Vec3(15, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(path.EvaluateTangent(0.5f) - Vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(path.PathLength(), 10, 1e-4f);
  // Scale stretches the road, and its length with it.
  transform.SetLocalScale(Vec3(2));
  EXPECT_NEAR(path.PathLength(), 20, 1e-4f);
  EXPECT_NEAR(glm::length(path.EvaluatePosition(20, PathUnits::Distance) - Vec3(25, 0, 0)), 0, 1e-4f);
}

TEST_F(SmoothPathTest, OrientationLooksAlongTheTangentTurnedByTheInterpolatedRoll) {
  SmoothPath& bend = MakeBend();
  for (float unit = 0; unit <= bend.MaxUnit(); unit += 0.3f) {
    Quat q = bend.EvaluateOrientation(unit);
    EXPECT_NEAR(glm::length(q * kForward - bend.EvaluateTangent(unit)), 0, 1e-4f) << "unit " << unit;
    EXPECT_GT((q * kUp).y, 0.99f) << "a level road keeps the car upright";
  }
  // Roll 0 → 90 between two waypoints: halfway, the car leans 45 degrees.
  SmoothPath& banked = MakePath({{{0, 0, 0}, 0}, {{0, 0, 10}, 90}});
  EXPECT_FLOAT_EQ(banked.EvaluateRoll(0.5f), 45);
  Vec3 up = banked.EvaluateOrientation(0.5f) * kUp;
  EXPECT_NEAR(AngleBetween(up, kUp), 45, 1e-3f);
  EXPECT_NEAR(glm::length(banked.EvaluateOrientation(5, PathUnits::Distance) * kForward - kForward), 0, 1e-5f);
}

TEST_F(SmoothPathTest, DegeneratePathsEvaluateWithoutDirection) {
  SmoothPath& empty = MakePath({});
  empty.GetTransform().SetPosition({1, 2, 3});
  EXPECT_EQ(empty.PathLength(), 0);
  EXPECT_EQ(empty.MaxUnit(), 0);
  EXPECT_EQ(empty.EvaluatePosition(3), Vec3(1, 2, 3));
  EXPECT_EQ(empty.EvaluateTangent(0), Vec3(0));

  SmoothPath& single = MakePath({{{4, 0, 0}}});
  EXPECT_EQ(single.PathLength(), 0);
  EXPECT_EQ(single.EvaluatePosition(0.5f, PathUnits::Distance), Vec3(4, 0, 0));
  EXPECT_EQ(single.EvaluateTangent(0), Vec3(0));
  EXPECT_EQ(single.ToNativePathUnits(2, PathUnits::Distance), 0);

  // Two waypoints on top of each other inside a road do not poison the rest of it.
  SmoothPath& stutter = MakePath({{{0, 0, 0}}, {{0, 0, 5}}, {{0, 0, 5}}, {{0, 0, 10}}});
  EXPECT_NEAR(stutter.PathLength(), 10, 1e-3f);
  EXPECT_FALSE(std::isnan(stutter.EvaluatePosition(1.5f).z));
}

}  // namespace
