// A query finds every collider where its transform puts it now, whatever changed since the last
// query: its own placement, an ancestor's, its parent, its shape fields, its enabled state.
// Each change runs with the re-placing of changed colliders only and with the full sync, the
// earlier way kept for comparison.
#include "physics_fixture.h"

#include <functional>

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

// grand -> parent -> body (the box: 1 x 1 x 3, long along z), and a spare object to move to.
struct Rig {
  SceneObject* grand;
  SceneObject* parent;
  SceneObject* spare;
  // Sits on its own object under `parent`, so a case can move, detach or disable it without
  // touching the ancestors.
  BoxCollider* box;
};

struct ChangeCase {
  const char* name;
  // Receives the fixture as well as the rig, because the sibling case has to add and destroy a
  // collider of its own.
  std::function<void(PhysicsFixture&, Rig&)> change;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class ColliderTrackingTest : public PhysicsFixture, public ::testing::WithParamInterface<std::tuple<ChangeCase, bool>> {
 protected:
  // The grandparent stands at x = 1 and the parent one further along z, so the box is centred on
  // world (1, 0, 1) and spans z from -0.5 to 2.5. Both ancestors have a non-zero offset, so losing
  // either one would put the box in the wrong place.
  Rig Build() {
    Rig rig;
    rig.grand = &world.CreateObject("grand");
    rig.grand->GetTransform().SetPosition({1, 0, 0});
    rig.parent = &world.CreateObject("parent", rig.grand);
    rig.parent->GetTransform().SetLocalPosition({0, 0, 1});
    rig.spare = &world.CreateObject("spare");
    rig.spare->GetTransform().SetPosition({-4, 0, 0});
    rig.box = &AddBox("body", {0, 0, 0}, {1, 1, 3}, kDefaultLayer, rig.parent);
    // AddBox placed the box at the world origin; this puts it on the parent's origin instead.
    rig.box->GetTransform().SetLocalPosition({0, 0, 0});
    return rig;
  }

  // Points that tell where the box stands: its centre and near both ends of its long axis.
  static std::vector<Vec3> Probes(const OrientedBox& box) {
    std::vector<Vec3> points{box.center};
    // The end probes reveal a turn that leaves the centre where it was. With a half length of 1.5
    // they lie 1.35 out, so a probe of radius 0.05 stays inside the end face.
    for (float end : {-0.9f, 0.9f}) points.push_back(box.center + box.rotation * Vec3(0, 0, end * box.halfExtents.z));
    return points;
  }

  // Every probe, at the box's old place and at its new one, is found exactly when the box as its
  // transform places it now touches it.
  void ExpectFoundWhereItIs(const BoxCollider& box, const std::vector<Vec3>& before, const char* what) {
    OrientedBox now = box.WorldBox();
    std::vector<Vec3> points = Probes(now);
    // The old points catch a collider left behind at its former place. They are judged against the
    // new box too, since a short move or a resize may still cover some of them.
    points.insert(points.end(), before.begin(), before.end());
    for (const Vec3& p : points) {
      // A disabled or inactive box must be found nowhere, so its expected answer is false at every
      // probe, even those inside its shape.
      bool touches = box.Enabled() && box.GetSceneObject().ActiveInHierarchy() && Overlaps(now, Sphere{p, 0.05f});
      EXPECT_EQ(Contains(Physics::OverlapSphere(p, 0.05f), box), touches)
          << what << ": probe at " << p.x << ", " << p.y << ", " << p.z;
    }
    RaycastHit hit;
    // Starting 10 above the centre keeps the origin outside the box, which matters because a ray
    // starting inside a shape does not hit it.
    bool hitNow = Physics::Raycast({now.center + Vec3(0, 10, 0), {0, -1, 0}}, hit) && hit.collider == &box;
    EXPECT_EQ(hitNow, box.Enabled() && box.GetSceneObject().ActiveInHierarchy()) << what << ": ray onto its centre";
  }
};

TEST_P(ColliderTrackingTest, QueryAfterTheChangeFindsTheColliderWhereItNowStands) {
  auto [c, full] = GetParam();
  // Chosen before the rig exists, so the box is created, first placed and later changed under the
  // same way of syncing.
  PhysicsWorld::Of(world).SetFullSync(full);
  Rig rig = Build();
  // These queries make the physics world place the box before anything changes. Without them the
  // change could be picked up as part of the first placement and the test would prove nothing
  // about tracking.
  ExpectFoundWhereItIs(*rig.box, {}, "before");
  // Taken before the change runs, since WorldBox follows the transform and the old place could not
  // be recovered afterwards.
  std::vector<Vec3> before = Probes(rig.box->WorldBox());
  c.change(*this, rig);
  ExpectFoundWhereItIs(*rig.box, before, c.name);
}

// Combine runs the 17 changes under both sync settings, 34 tests in all. The changes that call
// SyncTransforms midway do so to settle their first step, so that the last step has to be noticed
// by itself.
INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderTrackingTest,
    ::testing::Combine(
        ::testing::Values(
            ChangeCase{"own position", [](PhysicsFixture&, Rig& r) { r.box->GetTransform().SetLocalPosition({2, 0, 0}); }},
            ChangeCase{"own rotation", [](PhysicsFixture&, Rig& r) { r.box->GetTransform().SetRotation(EulerToQuat({0, 90, 0})); }},
            ChangeCase{"own scale", [](PhysicsFixture&, Rig& r) { r.box->GetTransform().SetLocalScale({1, 1, 3}); }},
            ChangeCase{"parent moves", [](PhysicsFixture&, Rig& r) { r.parent->GetTransform().SetLocalPosition({0, 0, 4}); }},
            ChangeCase{"grandparent turns",
                       [](PhysicsFixture&, Rig& r) { r.grand->GetTransform().SetLocalEulerAngles({0, 90, 0}); }},
            ChangeCase{"grandparent scales", [](PhysicsFixture&, Rig& r) { r.grand->GetTransform().SetLocalScale(Vec3(2)); }},
            ChangeCase{"reparented with its local placement kept",
                       [](PhysicsFixture&, Rig& r) { r.box->GetSceneObject().SetParent(r.spare, false); }},
            ChangeCase{"from the root under a parent, its local placement kept",
                       [](PhysicsFixture&, Rig& r) {
                         r.box->GetSceneObject().SetParent(nullptr);
                         Physics::SyncTransforms();
                         // Only the parent differs here: the local position keeps its value, yet
                         // the box shifts in the world by the spare's offset of -4 along x.
                         r.box->GetSceneObject().SetParent(r.spare, false);
                       }},
            ChangeCase{"reparented, then the new parent moves",
                       [](PhysicsFixture&, Rig& r) {
                         r.box->GetSceneObject().SetParent(r.spare);
                         Physics::SyncTransforms();
                         // The box itself is not touched after the sync, so it has to be reached
                         // through the parent it was given last.
                         r.spare->GetTransform().SetPosition({-4, 0, 5});
                       }},
            ChangeCase{"reparented, then the old parent moves (it no longer carries the box)",
                       [](PhysicsFixture&, Rig& r) {
                         r.box->GetSceneObject().SetParent(r.spare);
                         Physics::SyncTransforms();
                         // Moving the former parent must leave the box where it is, so the probes
                         // expect it at the place it had after the reparenting.
                         r.parent->GetTransform().SetLocalPosition({0, 0, 6});
                       }},
            ChangeCase{"moved to the root, then the old grandparent moves",
                       [](PhysicsFixture&, Rig& r) {
                         r.box->GetSceneObject().SetParent(nullptr);
                         Physics::SyncTransforms();
                         // As above, but the moved object was two levels up and the box now has no
                         // parent at all.
                         r.grand->GetTransform().SetPosition({7, 0, 0});
                       }},
            ChangeCase{"a sibling collider destroyed, then the parent moves",
                       [](PhysicsFixture& f, Rig& r) {
                         auto& sibling = f.AddBox("sibling", {0, 0, 0}, Vec3(1), kDefaultLayer, r.parent);
                         Physics::SyncTransforms();
                         // Removing one collider under the parent must not cut the other one off
                         // from the parent's moves. The box goes from z = 1 to z = -3, far enough
                         // that its old and new spans do not meet.
                         f.world.DestroyImmediate(sibling.GetSceneObject());
                         r.parent->GetTransform().SetLocalPosition({0, 0, -3});
                       }},
            ChangeCase{"size assigned", [](PhysicsFixture&, Rig& r) { r.box->size = {1, 1, 6}; }},
            ChangeCase{"centre assigned", [](PhysicsFixture&, Rig& r) { r.box->center = {0, 0, 2}; }},
            ChangeCase{"disabled, moved, enabled",
                       [](PhysicsFixture&, Rig& r) {
                         r.box->SetEnabled(false);
                         Physics::SyncTransforms();
                         // The move happens while the box is out of the queries, so enabling it
                         // must use the current transform and not the placement it had when
                         // disabled.
                         r.parent->GetTransform().SetLocalPosition({3, 0, 0});
                         r.box->SetEnabled(true);
                       }},
            ChangeCase{"grandparent deactivated, moved, reactivated",
                       [](PhysicsFixture&, Rig& r) {
                         r.grand->SetActive(false);
                         Physics::SyncTransforms();
                         // Same idea with the switch two levels up: the box's own enabled state
                         // never changes, only whether it is active in the hierarchy.
                         r.grand->GetTransform().SetPosition({0, 0, 5});
                         r.grand->SetActive(true);
                       }},
            ChangeCase{"disabled and moved", [](PhysicsFixture&, Rig& r) {
                         r.box->SetEnabled(false);
                         // The box stays disabled, so neither its old place nor its new one may
                         // report it.
                         r.parent->GetTransform().SetLocalPosition({3, 0, 0});
                       }}),
        ::testing::Bool()),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
      // the suffix tells the two runs of a change apart: "own position" becomes own_position_full
      // and own_position_changedOnly.
      return name + (std::get<1>(info.param) ? "_full" : "_changedOnly");
    });

TEST_F(PhysicsFixture, SphereRadiusAssignedAfterAQueryTakesEffectAtTheNext) {
  auto& ball = AddSphere("ball", {0, 0, 0}, 0.5f);
  ASSERT_FALSE(Contains(Physics::OverlapSphere({0, 0, 1.5f}, 0.1f), ball));
  // The probe reaches in to z = 1.4, clear of the old surface at 0.5; the new surface passes
  // through its centre.
  ball.radius = 1.5f;
  EXPECT_TRUE(Contains(Physics::OverlapSphere({0, 0, 1.5f}, 0.1f), ball));
}

// A collider that appears between two queries of one frame is found by the second, and the ray's
// reach grows with the scene: the new box lies far beyond everything there was before.
TEST_F(PhysicsFixture, ColliderAddedBetweenQueriesFarAwayIsHitByTheNextRay) {
  AddBox("near", {0, 0, 0});
  ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, 1}}));
  auto& far = AddBox("far", {0, 0, 500});
  RaycastHit hit;
  // The ray starts beyond the near box and heads away from it, so only the far one can be hit, at
  // 499.5 - 5 = 494.5.
  ASSERT_TRUE(Physics::Raycast({{0, 0, 5}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, &far);
  far.GetTransform().SetPosition({0, 0, -500});
  // Both boxes are now behind the origin, so a hit would mean the far box was still held at its
  // old place.
  EXPECT_FALSE(Physics::Raycast({{0, 0, 5}, {0, 0, 1}}));
  ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, -1}}, hit));
  EXPECT_EQ(hit.collider, &far);
}

}  // namespace
