// Which colliders the queries see: only enabled ones on active objects, always where their
// transforms are now.
#include "physics_fixture.h"

#include <cmath>

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

// The tests here change a collider, its object or an ancestor between queries and expect the next
// query to answer for the new state, with no explicit sync in between. RayHits casts straight down
// from 10 above the target and accepts only the given collider as the nearest hit, so another
// collider in the way counts as a miss. Overlap probes of radius 0.2 check the same state through
// the second kind of query.
bool RayHits(const Collider& collider, Vec3 target) {
  RaycastHit hit;
  return Physics::Raycast({target + Vec3(0, 10, 0), {0, -1, 0}}, hit) && hit.collider == &collider;
}

TEST_F(PhysicsFixture, ObjectMovedAfterTheLastQueryIsFoundAtItsNewPlace) {
  SceneObject& car = world.CreateObject("car");
  auto& box = AddBox("body", {0, 0, 0}, Vec3(1), kDefaultLayer, &car);
  Vec3 a{0, 0, 0}, b{3, 0, 1};
  ASSERT_TRUE(Contains(Physics::OverlapSphere(a, 0.2f), box));

  // The box keeps its local position, so it moves 3 along x and 1 along z with its parent and
  // leaves the probe at `a` clear.
  car.GetTransform().SetPosition(b);  // the parent moves; the collider follows
  EXPECT_FALSE(Contains(Physics::OverlapSphere(a, 0.2f), box));
  EXPECT_TRUE(Contains(Physics::OverlapSphere(b, 0.2f), box));
  EXPECT_TRUE(RayHits(box, b));

  box.size = {4, 1, 1};  // editing the shape counts as moving it too
  // Size 4 puts the +x face 2 from the centre, so a probe 1.9 out touches. The old half width of
  // 0.5 would leave it well clear.
  EXPECT_TRUE(Contains(Physics::OverlapSphere(b + Vec3(1.9f, 0, 0), 0.2f), box));
}

TEST_F(PhysicsFixture, InactiveDisabledAndDestroyedCollidersAreNotFound) {
  SceneObject& parent = world.CreateObject("parent");
  auto& box = AddBox("box", {0, 0, 0}, Vec3(1), kDefaultLayer, &parent);
  // True needs only one of the two queries to see the box, but false needs both to miss it.
  auto found = [&] { return Contains(Physics::OverlapSphere({0, 0, 0}, 0.2f), box) || RayHits(box, {0, 0, 0}); };
  ASSERT_TRUE(found());

  box.GetSceneObject().SetActive(false);
  EXPECT_FALSE(found());
  box.GetSceneObject().SetActive(true);
  EXPECT_TRUE(found());

  parent.SetActive(false);
  EXPECT_FALSE(found());
  parent.SetActive(true);

  box.SetEnabled(false);
  EXPECT_FALSE(found());
  box.SetEnabled(true);
  EXPECT_TRUE(found());

  world.Destroy(box.GetSceneObject());
  // Destroy is given a frame to take effect; DestroyImmediate below is queried straight away.
  runner.RunFrames(1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.2f).empty());

  auto& other = AddSphere("other", {0, 0, 0}, 0.5f);
  ASSERT_TRUE(Contains(Physics::OverlapSphere({0, 0, 0}, 0.2f), other));
  world.DestroyImmediate(other);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.2f).empty());
}

TEST_F(PhysicsFixture, ColliderCreatedOnAnInactiveObjectWaitsForActivation) {
  SceneObject& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  auto& box = hidden.AddComponent<BoxCollider>();
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.2f).empty());
  hidden.SetActive(true);
  EXPECT_TRUE(Contains(Physics::OverlapSphere({0, 0, 0}, 0.2f), box));
}

TEST_F(PhysicsFixture, LayerChangesApplyToTheNextQuery) {
  auto& box = AddBox("car", {0, 0, 0}, Vec3(1), 8);
  uint32_t carLayer = 1u << 8;
  ASSERT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.2f, carLayer).size(), 1u);
  // The mask holds only bit 8, so on layer 9 the unmoved box no longer matches.
  box.GetSceneObject().SetLayer(9);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.2f, carLayer).empty());
}

}  // namespace

namespace {

TEST_F(PhysicsFixture, ColliderWithABrokenPlacementIsLeftOutWithoutSpoilingTheRest) {
  auto& broken = AddBox("broken", {0, 0, 0});
  auto& good = AddBox("good", {0, 0, 3});
  // The NaN replaces a place at the origin, squarely on the ray's path.
  broken.GetTransform().SetPosition({std::nanf(""), 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, &good);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.2f), std::vector<Collider*>{&good});

  broken.GetTransform().SetPosition({0, 0, 0});  // mended: found again
  ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit));
  // The mended box is entered at z = -0.5, distance 4.5, ahead of the good one at 7.5.
  EXPECT_EQ(hit.collider, &broken);
}

}  // namespace
