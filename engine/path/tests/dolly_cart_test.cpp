// Dolly carts as a road drives them: advancing by scaled time, the exact stop at the end of an
// open path, wrapping on a loop, doing nothing while disabled, and taking their orientation from
// whatever kind of path they ride.
#include "engine/app/headless_runner.h"
#include "engine/path/dolly_cart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
 public:  // table rows change the scene through these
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

// A cart that stands still puts its object back on the path whenever something could have moved
// either of them, exactly where a cart placing every frame would.
class StillCartTest;
struct StillCartCase {
  const char* name;
  std::function<void(StillCartTest&)> change;
  friend void PrintTo(const StillCartCase& c, std::ostream* os) { *os << c.name; }
};

class StillCartTest : public DollyCartTest, public ::testing::WithParamInterface<StillCartCase> {
 public:
  SmoothPath& other = world.CreateObject("other road").AddComponent<SmoothPath>();
  SceneObject& holder = world.CreateObject("holder");
};

TEST_P(StillCartTest, IsBackOnThePathTheFrameAfter) {
  other.SetWaypoints({{{5, 0, 0}}, {{5, 0, 10}}});
  cart.SetCartPosition(2);
  runner.RunFrames(2);
  GetParam().change(*this);
  runner.RunFrames(1);
  SmoothPath& track = *cart.path;
  EXPECT_NEAR(glm::length(car.Position() - track.EvaluatePosition(cart.position, cart.positionUnits)), 0, 1e-4f);
  Quat expected = track.EvaluateOrientation(cart.position, cart.positionUnits);
  EXPECT_NEAR(std::abs(glm::dot(car.Rotation(), expected)), 1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StillCartTest,
    ::testing::Values(StillCartCase{"its object moved by someone else",
                                    [](StillCartTest& t) {
                                      t.car.SetPosition({3, 1, 3});
                                    }},
                      StillCartCase{"its object turned by someone else",
                                    [](StillCartTest& t) {
                                      t.car.SetEulerAngles({0, 45, 0});
                                    }},
                      StillCartCase{"its parent moved",
                                    [](StillCartTest& t) {
                                      t.car.SetParent(&t.holder.GetTransform());
                                      t.runner.RunFrames(1);
                                      t.holder.GetTransform().SetPosition({0, 2, 0});
                                    }},
                      StillCartCase{"the path's object moved",
                                    [](StillCartTest& t) {
                                      t.road.GetTransform().SetPosition({1, 0, 0});
                                    }},
                      StillCartCase{"the path's object turned",
                                    [](StillCartTest& t) {
                                      t.road.GetTransform().SetEulerAngles({0, 90, 0});
                                    }},
                      StillCartCase{"a waypoint moved",
                                    [](StillCartTest& t) {
                                      t.road.SetWaypoint(1, {{3, 0, 10}});
                                    }},
                      StillCartCase{"another path given", [](StillCartTest& t) { t.cart.path = &t.other; }},
                      StillCartCase{"position assigned", [](StillCartTest& t) { t.cart.position = 6; }},
                      StillCartCase{"units switched",
                                    [](StillCartTest& t) { t.cart.positionUnits = PathUnits::Path; }}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Waiting cars leave their transforms alone: nothing moves while every cart stands still, not
// even at the end of the path with its speed still set.
TEST_F(DollyCartTest, StillCartsPlaceNothing) {
  cart.SetCartPosition(3);
  runner.RunFrames(1);
  uint64_t changes = Transform::ChangeCount();
  runner.RunFrames(10);
  EXPECT_EQ(Transform::ChangeCount(), changes);
  cart.speed = 5;
  runner.RunSeconds(3);
  ASSERT_EQ(cart.position, road.PathLength());
  changes = Transform::ChangeCount();
  runner.RunFrames(10);
  EXPECT_EQ(Transform::ChangeCount(), changes);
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
