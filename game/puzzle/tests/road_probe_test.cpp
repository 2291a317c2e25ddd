// A road car's probe looks where the car's front stands now: a waiting car keeps its probe point
// from frame to frame, but a new position, a moved road or an edited path moves the probe too.
#include "engine/app/headless_runner.h"
#include "engine/physics/physics.h"
#include "game/puzzle/car_dolly_cart.h"
#include "game/puzzle/game_layers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Velmora::Main;

namespace {

// A straight road along +z with a car (no core, so no length: its front is its centre) standing
// at 2, and an obstacle at z = 5 beside nothing else.
class RoadProbeTest : public ::testing::Test {
 public:
  RoadProbeTest() {
    RegisterGameLayers();
    road.SetWaypoints({{{0, 0, 0}}, {{0, 0, 10}}});
    cart.path = &road;
    probe.SetDollyCart(&cart);
    cart.SetCartPosition(2);
    auto& obstacle = world.CreateObject("obstacle");
    obstacle.SetLayer(kObstacleLayer);
    obstacle.GetTransform().SetPosition({0, 0, 5});
    obstacle.AddComponent<engine::BoxCollider>().size = engine::Vec3(0.5f);
  }
  engine::HeadlessRunner runner;
  engine::World& world = runner.GetWorld();
  engine::SmoothPath& road = world.CreateObject("road").AddComponent<engine::SmoothPath>();
  engine::SceneObject& car = world.CreateObject("car");
  engine::DollyCart& cart = car.AddComponent<engine::DollyCart>();
  CarDollyCart& probe = car.AddComponent<CarDollyCart>();
};

struct ProbeCase {
  const char* name;
  std::function<void(RoadProbeTest&)> bringTheFrontToTheObstacle;
  friend void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }
};

class RoadProbeChangeTest : public RoadProbeTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(RoadProbeChangeTest, ProbeFollowsTheFront) {
  runner.RunFrames(2);
  ASSERT_FALSE(probe.CollisionDetection());
  ASSERT_FALSE(probe.CollisionDetection()) << "asked again while nothing changed";
  GetParam().bringTheFrontToTheObstacle(*this);
  EXPECT_TRUE(probe.CollisionDetection());
}

INSTANTIATE_TEST_SUITE_P(Changes, RoadProbeChangeTest,
                         ::testing::Values(ProbeCase{"position assigned",
                                                     [](RoadProbeTest& t) { t.cart.position = 5; }},
                                           ProbeCase{"the road moved",
                                                     [](RoadProbeTest& t) {
                                                       t.road.GetTransform().SetPosition({0, 0, 3});
                                                     }},
                                           ProbeCase{"the road's start moved back",
                                                     [](RoadProbeTest& t) {
                                                       t.road.SetWaypoint(0, {{0, 0, 3}});
                                                     }}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
