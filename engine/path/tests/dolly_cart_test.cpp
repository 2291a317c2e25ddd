// Dolly carts as a road drives them: advancing by scaled time, the exact stop at the end of an
// open path, wrapping on a loop, doing nothing while disabled, and taking their orientation from
// whatever kind of path they ride.
#include "engine/app/headless_runner.h"
#include "engine/path/dolly_cart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace engine;

namespace {

// A path kind that lays the car on its side everywhere: proves the cart asks the path's own
// orientation, the hook the vertical-loop road overrides.
class SidewaysPath : public SmoothPath {
 public:
  mutable int calls = 0;
  Quat EvaluateOrientationAtUnit(float unit) const override {
    ++calls;
    return SmoothPath::EvaluateOrientationAtUnit(unit) * glm::angleAxis(glm::radians(90.0f), kForward);
  }
};

class DollyCartTest : public ::testing::Test {
 protected:
  DollyCartTest() {
    road.SetWaypoints({{{0, 0, 0}}, {{0, 0, 10}}});
    cart.path = &road;
  }
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  SmoothPath& road = world.CreateObject("road").AddComponent<SmoothPath>();
  DollyCart& cart = world.CreateObject("car").AddComponent<DollyCart>();
  Transform& car = cart.GetTransform();
};

TEST_F(DollyCartTest, AdvancesBySpeedAndStopsAtExactlyThePathLengthOnAnOpenPath) {
  cart.speed = 3;
  runner.RunFrames(30);  // one second
  EXPECT_NEAR(cart.position, 3, 1e-4f);
  EXPECT_NEAR(car.Position().z, 3, 1e-4f);
  runner.RunSeconds(5);
  // The roads hand a car over when its position equals the length exactly, not nearly.
  EXPECT_EQ(cart.position, road.PathLength());
  EXPECT_NEAR(car.Position().z, 10, 1e-4f);
  cart.speed = -1000;
  runner.RunFrames(1);
  EXPECT_EQ(cart.position, 0);
}

TEST_F(DollyCartTest, WrapsOnALoopedPath) {
  road.SetWaypoints({{{0, 0, 0}}, {{4, 0, 0}}, {{4, 0, 4}}, {{0, 0, 4}}});
  road.SetLooped(true);
  const float length = road.PathLength();
  cart.SetCartPosition(length - 0.5f);
  cart.speed = 30;  // one unit per frame
  runner.RunFrames(1);
  EXPECT_NEAR(cart.position, 0.5f, 1e-3f);
  EXPECT_NEAR(glm::length(car.Position() - road.EvaluatePosition(0.5f, PathUnits::Distance)), 0, 1e-4f);
  cart.speed = -60;
  runner.RunFrames(1);
  EXPECT_NEAR(cart.position, length - 1.5f, 1e-3f);
}

TEST_F(DollyCartTest, DisabledOrFrozenInTimeItNeitherMovesNorPlaces) {
  cart.SetCartPosition(2);
  cart.speed = 5;
  cart.SetEnabled(false);
  car.SetPosition({7, 7, 7});  // someone else (the parking mover) now owns the car
  runner.RunFrames(10);
  EXPECT_EQ(cart.position, 2);
  EXPECT_EQ(car.Position(), Vec3(7, 7, 7));

  cart.SetEnabled(true);
  world.SetTimeScale(0);
  runner.RunFrames(10);
  EXPECT_EQ(cart.position, 2);
  EXPECT_NEAR(car.Position().z, 2, 1e-5f);  // enabled again, it places even when not moving
}

TEST_F(DollyCartTest, SetCartPositionPlacesAtOnceAndStandardises) {
  road.GetTransform().SetEulerAngles({0, 90, 0});  // the road runs along +X
  cart.SetCartPosition(4);
  EXPECT_NEAR(glm::length(car.Position() - Vec3(4, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(car.Forward() - Vec3(1, 0, 0)), 0, 1e-4f);
  cart.SetCartPosition(25);
  EXPECT_EQ(cart.position, road.PathLength());
}

TEST_F(DollyCartTest, PositionInPathUnitsAdvancesWaypointByWaypoint) {
  road.SetWaypoints({{{0, 0, 0}}, {{0, 0, 2}}, {{0, 0, 10}}});
  cart.positionUnits = PathUnits::Path;
  cart.speed = 0.75f;
  runner.RunFrames(40);
  EXPECT_NEAR(cart.position, 1, 1e-4f);
  EXPECT_NEAR(car.Position().z, 2, 1e-3f);  // unit 1 is waypoint 1, whatever the distance
  runner.RunSeconds(3);
  EXPECT_EQ(cart.position, 2);
}

TEST_F(DollyCartTest, OrientsByThePathKindsOwnOrientation) {
  SidewaysPath& sideways = world.CreateObject("loop road").AddComponent<SidewaysPath>();
  sideways.SetWaypoints({{{0, 0, 0}}, {{0, 0, 10}}});
  cart.path = &sideways;
  cart.SetCartPosition(5);
  EXPECT_GT(sideways.calls, 0);
  EXPECT_NEAR(glm::length(car.Forward() - kForward), 0, 1e-4f);
  EXPECT_NEAR(std::abs(car.Up().x), 1, 1e-4f) << "the car lies on its side";
}

TEST_F(DollyCartTest, WithoutAPathItStaysPut) {
  cart.path = nullptr;
  cart.speed = 5;
  car.SetPosition({1, 0, 1});
  runner.RunFrames(5);
  EXPECT_EQ(cart.position, 0);
  EXPECT_EQ(car.Position(), Vec3(1, 0, 1));
  // A path destroyed under the cart reads as none.
  cart.path = &road;
  world.DestroyImmediate(road.GetSceneObject());
  runner.RunFrames(2);
  EXPECT_EQ(car.Position(), Vec3(1, 0, 1));
}

}  // namespace
