// Overlap spheres touch exactly what their surface reaches, whatever the collider's placement.
#include "physics_fixture.h"

#include <functional>

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

// A table of placements, each run as its own test, checks overlap queries against a surface point
// and normal worked out by hand. The build function adds one collider through the fixture, fills
// in the two vectors and returns the collider; the test then steps out along the normal and probes
// just inside and just outside reach. Two plain tests after the table cover layer masks, result
// order and reuse of a buffer.
struct SurfaceCase {
  const char* name;
  // Builds the collider and returns a point on its surface and the outward normal there.
  std::function<Collider&(PhysicsFixture&, Vec3& surface, Vec3& normal)> build;
  friend void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }
};

class OverlapSphereTest : public PhysicsFixture, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(OverlapSphereTest, ProbeOfRadiusPoint2TouchesAt0Point19AndMissesAt0Point21) {
  Vec3 surface, normal;
  Collider& collider = GetParam().build(*this, surface, normal);
  // The probe's centre is `gap` from the surface, so radius 0.2 overlaps by 0.01 in the first pair
  // and falls short by 0.01 in the second. That margin is small enough to expose any padding
  // around the shape larger than 0.01.
  for (auto [gap, touches] : {std::pair{0.19f, true}, std::pair{0.21f, false}}) {
    auto found = Physics::OverlapSphere(surface + normal * gap, 0.2f);
    EXPECT_EQ(Contains(found, collider), touches) << GetParam().name << " at " << gap;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, OverlapSphereTest,
    ::testing::Values(
        SurfaceCase{"face of an upright box",
                    [](PhysicsFixture& f, Vec3& s, Vec3& n) -> Collider& {
                      auto& box = f.AddBox("box", {1, 0, 2}, {1, 1, 2});
                      // The box is 2 long in z around z = 2, so its far face is at z = 3.
                      s = {1, 0, 3};
                      n = {0, 0, 1};
                      return box;
                    }},
        SurfaceCase{"face of a box turned 30 degrees",
                    [](PhysicsFixture& f, Vec3& s, Vec3& n) -> Collider& {
                      auto& box = f.AddBox("box", {0, 0, 0}, {1, 1, 2});
                      Quat turn = EulerToQuat({0, 30, 0});
                      box.GetTransform().SetRotation(turn);
                      n = turn * Vec3(1, 0, 0);
                      // Half the width along the normal reaches the face; the 0.7 then slides
                      // along it, within the half length of 1, so the point is off centre but
                      // still on the face.
                      s = n * 0.5f + turn * Vec3(0, 0, 0.7f);
                      return box;
                    }},
        SurfaceCase{"face of a box scaled by its object",
                    [](PhysicsFixture& f, Vec3& s, Vec3& n) -> Collider& {
                      auto& box = f.AddBox("box", {0, 0, 0}, {1, 1, 1});
                      box.GetTransform().SetLocalScale({2, 1, 3});
                      // A scale of 3 turns the half depth of 0.5 into 1.5. The x offset of 0.3
                      // stays inside the face, whose half width is 1.
                      s = {0.3f, 0, 1.5f};
                      n = {0, 0, 1};
                      return box;
                    }},
        SurfaceCase{"face of a box with a centre offset under a turned, scaled parent",
                    [](PhysicsFixture& f, Vec3& s, Vec3& n) -> Collider& {
                      SceneObject& parent = f.world.CreateObject("parent");
                      parent.GetTransform().SetPosition({2, 0, 0});
                      parent.GetTransform().SetRotation(EulerToQuat({0, 90, 0}));
                      parent.GetTransform().SetLocalScale({2, 2, 2});
                      auto& box = f.AddBox("box", {0, 0, 0}, {1, 1, 1}, kDefaultLayer, &parent);
                      // AddBox set a world position, which would leave the box at the world origin
                      // and not at its parent; the x = 5 below depends on this reset.
                      box.GetTransform().SetLocalPosition({0, 0, 0});
                      // The parent turns local +z onto world +x and doubles everything: the box's
                      // centre lands at x = 4 and its far face at x = 5.
                      box.center = {0, 0, 1};
                      s = {5, 0, 0.4f};
                      n = {1, 0, 0};
                      return box;
                    }},
        SurfaceCase{"corner of a box, along the diagonal",
                    [](PhysicsFixture& f, Vec3& s, Vec3& n) -> Collider& {
                      auto& box = f.AddBox("box", {0, 0, 0}, {1, 1, 1});
                      s = Vec3(0.5f);
                      // Along the diagonal the corner is the closest point of the box. At a gap of
                      // 0.21 the probe is only about 0.12 past each face plane, so a test of the
                      // axis-aligned bounds alone would wrongly report a touch.
                      n = glm::normalize(Vec3(1));
                      return box;
                    }},
        SurfaceCase{"sphere scaled by its object",
                    [](PhysicsFixture& f, Vec3& s, Vec3& n) -> Collider& {
                      auto& sphere = f.AddSphere("ball", {0, 1, 0}, 0.5f);
                      sphere.GetTransform().SetLocalScale({1, 3, 1});
                      n = glm::normalize(Vec3(1, 1, 0));
                      // The largest scale, 3, applies to the whole radius: 0.5 * 3 = 1.5 in every
                      // direction, including this slanted one, and not only along y.
                      s = Vec3(0, 1, 0) + n * 1.5f;
                      return sphere;
                    }}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Test names may hold only letters, digits and underscores, so spaces and commas are
      // replaced.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

// All four colliders cover the origin, so the mask alone decides which are returned, and the
// expected lists follow the order in which they were added.
TEST_F(PhysicsFixture, OverlapMaskSelectsLayersAndResultsComeInRegistrationOrder) {
  auto& onDefault = AddBox("default", {0, 0, 0});
  auto& onEight = AddBox("eight", {0.2f, 0, 0}, Vec3(1), 8);
  auto& onNine = AddSphere("nine", {-0.2f, 0, 0}, 0.5f, 9);
  auto& onIgnore = AddBox("ignore", {0, 0.2f, 0}, Vec3(1), kIgnoreRaycastLayer);

  // With no mask given, the collider on kIgnoreRaycastLayer is returned as well.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f),
            (std::vector<Collider*>{&onDefault, &onEight, &onNine, &onIgnore}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, (1u << 8) | (1u << 9)), (std::vector<Collider*>{&onEight, &onNine}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, 1u << 20).empty());
}

TEST_F(PhysicsFixture, OverlapIntoABufferReplacesItsContents) {
  auto& box = AddBox("box", {0, 0, 0});
  // Two stale entries: a query that appended would leave three elements here.
  std::vector<Collider*> buffer{nullptr, nullptr};
  Physics::OverlapSphere({0, 0, 0}, 0.1f, kAllLayers, buffer);
  EXPECT_EQ(buffer, std::vector<Collider*>{&box});
  // A probe that touches nothing must still clear the box left by the previous call.
  Physics::OverlapSphere({5, 0, 0}, 0.1f, kAllLayers, buffer);
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
