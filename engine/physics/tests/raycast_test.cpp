// Ray casts: exact entry points on boxes and spheres, the nearest hit, distance limits, masks and
// rays from a camera through a screen point.
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "physics_fixture.h"

#include <cmath>
#include <functional>

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

// Builds small scenes through the fixture, casts rays into them and compares the collider,
// distance, point and normal with values worked out by hand. The parameterised test takes one
// shape per case: the case builds its scene inside the running test, and the collider it returns
// is the one the ray must hit. The plain tests after it place several objects along one ray, so
// that order, range, starting point and layer decide the answer. The last one goes from world to
// screen and back through a camera.
struct ExactHitCase {
  // Also becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  // A function rather than a collider, because the cases are created before any fixture exists.
  std::function<Collider&(PhysicsFixture&)> build;
  Ray ray;
  float distance;  // worked out by hand
  Vec3 normal;
  // googletest finds this by argument-dependent lookup; without it a failing case would be printed
  // as raw bytes.
  friend void PrintTo(const ExactHitCase& c, std::ostream* os) { *os << c.name; }
};

class RaycastExactTest : public PhysicsFixture, public ::testing::WithParamInterface<ExactHitCase> {};

// Bullet's own convex ray casters are off by up to 1e-2 on boxes (their margin); these hits
// must land on the true surface.
TEST_P(RaycastExactTest, HitLiesOnTheTrueSurface) {
  const ExactHitCase& c = GetParam();
  Collider& collider = c.build(*this);
  RaycastHit hit;
  // Fatal on a miss, since the checks below would otherwise read a hit that was never filled in.
  ASSERT_TRUE(Physics::Raycast(c.ray, hit)) << c.name;
  EXPECT_EQ(hit.collider, &collider);
  EXPECT_EQ(hit.sceneObject, &collider.GetSceneObject());
  EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.name;
  // Normalising makes the distance a length in world units even for a case whose direction isn't
  // of unit length.
  Vec3 expectedPoint = c.ray.origin + glm::normalize(c.ray.direction) * c.distance;
  EXPECT_NEAR(glm::length(hit.point - expectedPoint), 0, 1e-5f) << c.name;
  EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastExactTest,
    ::testing::Values(
        ExactHitCase{"box_face", [](PhysicsFixture& f) -> Collider& { return f.AddBox("b", {0, 0, 5}, {1, 1, 2}); },
                     {{0, 0, 0}, {0, 0, 1}}, 4, {0, 0, -1}},
        ExactHitCase{"oblique_ray_on_a_face",
                     [](PhysicsFixture& f) -> Collider& { return f.AddBox("b", {0, 0, 5}, {4, 4, 2}); },
                     {{0, 0, 0}, glm::normalize(Vec3(0.3f, 0.1f, 1))}, 4 * glm::length(Vec3(0.3f, 0.1f, 1)), {0, 0, -1}},
        ExactHitCase{"thin_plate", [](PhysicsFixture& f) -> Collider& { return f.AddBox("b", {0, 2, 0}, {3, 0.01f, 3}); },
                     {{0.4f, 0, 0.3f}, {0, 1, 0}}, 1.995f, {0, -1, 0}},
        ExactHitCase{"box_turned_45_degrees_hit_on_its_edge",
                     [](PhysicsFixture& f) -> Collider& {
                       // The half diagonal of the unit box is sqrt(0.5), so its edge points at the
                       // ray from z = 5 - 0.707 = 4.293; at x = 0.01 the 45 degree face lies 0.01
                       // further back, at 4.303.
                       auto& box = f.AddBox("b", {0, 0, 5});
                       box.GetTransform().SetRotation(EulerToQuat({0, 45, 0}));
                       return box;
                     },
                     // Just off the edge, so the face it enters is well defined.
                     {{0.01f, 0, 0}, {0, 0, 1}}, 5 - std::sqrt(0.5f) + 0.01f, glm::normalize(Vec3(1, 0, -1))},
        ExactHitCase{"scaled_box", [](PhysicsFixture& f) -> Collider& {
                       auto& box = f.AddBox("b", {3, 0, 0});
                       // The scale halves the box along x, so its face lies at 3 - 0.25 = 2.75.
                       box.GetTransform().SetLocalScale({0.5f, 2, 2});
                       return box;
                     },
                     {{0, 0, 0}, {1, 0, 0}}, 2.75f, {-1, 0, 0}},
        ExactHitCase{"sphere", [](PhysicsFixture& f) -> Collider& { return f.AddSphere("s", {0, 0, -3}, 0.7f); },
                     {{0, 0, 0}, {0, 0, -1}}, 2.3f, {0, 0, 1}},
        ExactHitCase{"sphere_off_centre", [](PhysicsFixture& f) -> Collider& { return f.AddSphere("s", {0, 0, 3}, 1); },
                     // A chord 0.6 off the centre enters 0.8 before the centre plane.
                     {{0.6f, 0, 0}, {0, 0, 1}}, 2.2f, {0.6f, 0, -0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, NearestOfSeveralHitsWinsAndRaycastAllSortsThem) {
  // Created far first, so the answer cannot come from creation order.
  auto& far = AddBox("far", {0, 0, 9});
  auto& middle = AddSphere("middle", {0, 0, 6}, 0.5f);
  auto& near = AddBox("near", {0, 0, 3});
  // Its front, at z = 1.5, is nearer than any other, but it spans x from 2.5 to 3.5 and the ray
  // runs along x = 0.
  AddBox("aside", {3, 0, 2});
  Ray ray{{0, 0, 0}, {0, 0, 1}};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, &near);
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);

  auto all = Physics::RaycastAll(ray);
  // Fatal, because the indexing below needs three entries.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, &near);
  EXPECT_EQ(all[1].collider, &middle);
  EXPECT_EQ(all[2].collider, &far);
  EXPECT_FLOAT_EQ(all[2].distance, 8.5f);
}

TEST_F(PhysicsFixture, RayStopsAtMaxDistance) {
  auto& box = AddBox("box", {0, 0, 3});  // face at 2.5
  AddBox("beyond", {0, 0, 6});
  Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(ray, hit, 2.4f));
  ASSERT_TRUE(Physics::Raycast(ray, hit, 2.6f));
  EXPECT_EQ(hit.collider, &box);
  // The second box begins at 5.5, so these two limits fall just before and just after it.
  EXPECT_EQ(Physics::RaycastAll(ray, 5.4f).size(), 1u);
  EXPECT_EQ(Physics::RaycastAll(ray, 5.6f).size(), 2u);
  // A zero limit means no reach at all, not an unlimited ray.
  EXPECT_FALSE(Physics::Raycast(ray, 0.0f));
}

TEST_F(PhysicsFixture, RayFromInsideAColliderPassesOutOfIt) {
  // Spans -1 to 1 around the ray's origin, so the ray only ever leaves it, and that exit must not
  // count as a hit.
  AddBox("around", {0, 0, 0}, Vec3(2));
  auto& ahead = AddBox("ahead", {0, 0, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, &ahead);
}

TEST_F(PhysicsFixture, DefaultMaskSkipsIgnoreRaycastAndMasksPickLayers) {
  // The three boxes stand one behind the other, so each mask shows which is the nearest it lets
  // through.
  auto& ignored = AddBox("ignored", {0, 0, 2}, Vec3(1), kIgnoreRaycastLayer);
  auto& onEight = AddBox("eight", {0, 0, 4}, Vec3(1), 8);
  auto& onDefault = AddBox("default", {0, 0, 6});
  Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;

  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, &onEight);
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, kAllLayers));
  EXPECT_EQ(hit.collider, &ignored);
  // A mask has one bit per layer, hence the shift of the layer's number.
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, 1u << kDefaultLayer));
  EXPECT_EQ(hit.collider, &onDefault);
  EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity, 1u << 9));
  EXPECT_EQ(Physics::RaycastAll(ray).size(), 2u);
}

TEST_F(PhysicsFixture, RayFromTheCameraThroughAScreenPointHitsWhatIsDrawnThere) {
  Screen::SetSize(1080, 1920);
  SceneObject& eye = world.CreateObject("camera");
  eye.GetTransform().SetPosition({0, 12, -6});
  // Looks from (0, 12, -6) towards the world's origin, around which the boxes stand.
  eye.GetTransform().SetRotation(LookRotation(Vec3(0, -12, 6)));
  Camera& camera = eye.AddComponent<Camera>();
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 6; ++i)
    boxes.push_back(&AddBox("car" + std::to_string(i), {-2.5f + i, 0.5f, -2.0f + 0.8f * i}, {0.8f, 1, 1.6f}));
  // Turned, the long side lies mostly along x: the box reaches about 0.89 to either side of its
  // centre instead of 0.4, so its outline no longer follows the axes.
  boxes[3]->GetTransform().SetRotation(EulerToQuat({0, 70, 0}));

  for (BoxCollider* box : boxes) {
    // Projects the centre, which lies inside the box, so the ray back meets the surface before it;
    // that is why only the collider is compared, not the point.
    Vec3 screen = camera.WorldToScreenPoint(box->GetTransform().Position());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera.ScreenPointToRay({screen.x, screen.y}), hit)) << box->GetSceneObject().Name();
    EXPECT_EQ(hit.collider, box) << box->GetSceneObject().Name();
  }
}

}  // namespace
