// Scene loading, persistence and finding things.
#include "engine/app/headless_runner.h"
#include "engine/core/camera.h"
#include "engine/core/kept_search.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Checks scene loading, object searches, component lookup, re-parenting, layer masks, rotations
// and camera projection. Marker components carry an id, so a search result can be recognised by
// its number. The SceneTest fixture registers two small scenes once for the whole suite and gives
// each test a fresh runner and World. The layer, rotation and camera tests stand apart from that
// fixture.
struct Marker : Component {
  int id = 0;
};
// Adds nothing of its own; it exists to show that a search for the base type also finds a derived
// one.
struct DerivedMarker : Marker {};
// Final types are found by their exact type rather than a cast: the answers must not differ.
struct SealedMarker final : Component {
  int id = 0;
  std::function<void()> onDestroy;
  void OnDestroy() override {
    // Lets a test look at the object from inside its teardown.
    if (onDestroy) onDestroy();
  }
};

class SceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    World::RegisterScene("SceneTest.A", [](World& w) { w.CreateObject("fromA").AddComponent<Marker>().id = 1; });
    World::RegisterScene("SceneTest.B", [](World& w) { w.CreateObject("fromB").AddComponent<Marker>().id = 2; });
  }
  HeadlessRunner runner;
  World& world = runner.GetWorld();
};

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
  runner.Start("SceneTest.A");
  auto& keeper = world.CreateObject("keeper");
  // The marker goes on a child, while only the parent is marked persistent.
  world.CreateObject("keeperChild", &keeper).AddComponent<Marker>().id = 9;
  world.MarkPersistent(keeper);
  Ref<SceneObject> fromA(world.Find("fromA"));

  world.LoadScene("SceneTest.B");
  // LoadScene has only noted the request: the old object and the old scene name stay until a frame
  // has run.
  EXPECT_TRUE(fromA);
  EXPECT_EQ(world.ActiveSceneName(), "SceneTest.A");
  runner.RunFrames(1);
  EXPECT_FALSE(fromA);
  EXPECT_EQ(world.ActiveSceneName(), "SceneTest.B");
  EXPECT_NE(world.Find("fromB"), nullptr);
  ASSERT_NE(world.Find("keeperChild"), nullptr);
  // The child was never marked itself; IsPersistent reads the scene id of its root, so a whole
  // hierarchy survives together.
  EXPECT_TRUE(world.Find("keeperChild")->IsPersistent());
}

TEST_F(SceneTest, UnknownSceneIsRefusedAtTheCall) { EXPECT_THROW(world.LoadScene("no such scene"), std::invalid_argument); }

TEST_F(SceneTest, SearchesGoDepthFirstAndSkipInactiveUnlessAsked) {
  auto& root = world.CreateObject("root");
  auto& first = world.CreateObject("first", &root);
  world.CreateObject("deep", &first).AddComponent<Marker>().id = 1;
  auto& second = world.CreateObject("second", &root);
  second.AddComponent<Marker>().id = 2;
  // Hides "deep" as well, which sits below this object, though its own flag stays on.
  first.SetActive(false);

  // With the first branch skipped the answer is 2. Including inactive objects gives 1, because the
  // search goes down to "deep" before it turns to the next sibling.
  EXPECT_EQ(world.FindObjectOfType<Marker>()->id, 2);
  EXPECT_EQ(world.FindObjectOfType<Marker>(true)->id, 1);
  auto all = root.GetComponentsInChildren<Marker>(true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->id, 1);
  second.SetTag("Car");
  EXPECT_EQ(world.FindWithTag("Car"), &second);
}

// A kept search answers what a fresh one would after every kind of change to the scene's make-up.
TEST_F(SceneTest, KeptSearchFollowsEveryChangeThatAltersTheAnswer) {
  auto& root = world.CreateObject("root");
  auto& a = world.CreateObject("a", &root);
  a.AddComponent<Marker>().id = 1;
  auto& b = world.CreateObject("b", &root);
  Marker& onB = b.AddComponent<Marker>();
  onB.id = 2;
  auto& loose = world.CreateObject("loose");
  KeptSearch<Marker> kept;
  auto ids = [](const std::vector<Marker*>& found) {
    std::vector<int> result;
    for (Marker* m : found) result.push_back(m->id);
    return result;
  };
  // Makes the first search before any change, so that the kept answer has something to go stale.
  ASSERT_EQ(ids(kept.Find(world)), (std::vector<int>{1, 2}));

  // The changes build on one another, so their order matters. For example, "loose" with id 4 is
  // moved under a, and destroying a at the end takes it along and leaves only id 3.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"an object created", [&] { world.CreateObject("c", &root).AddComponent<Marker>().id = 3; }},
      {"a component added", [&] { loose.AddComponent<Marker>().id = 4; }},
      {"an object deactivated", [&] { a.SetActive(false); }},
      {"an object activated again", [&] { a.SetActive(true); }},
      {"moved among its siblings", [&] { b.GetTransform().SetSiblingIndex(0); }},
      {"re-parented", [&] { loose.SetParent(&a); }},
      {"a component destroyed at once", [&] { world.DestroyImmediate(onB); }},
      {"an object destroyed at the end of a frame", [&] {
         world.Destroy(a);
         runner.RunFrames(1);
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    // The expected value comes from a fresh search each time, so the order of the results is
    // compared as well as their ids.
    EXPECT_EQ(ids(kept.Find(world)), ids(world.FindObjectsOfType<Marker>())) << "after " << what;
  }
  // Moving things changes nothing the search answers.
  root.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(ids(kept.Find(world)), ids(world.FindObjectsOfType<Marker>()));
}

TEST_F(SceneTest, GetComponentGivesTheFirstLiveOneOfTheTypeOrItsDerived) {
  auto& object = world.CreateObject("o");
  EXPECT_EQ(object.GetComponent<SealedMarker>(), nullptr);
  // Put on the object first, to show that the search for the final type passes over other
  // components.
  object.AddComponent<DerivedMarker>().id = 1;
  auto& first = object.AddComponent<SealedMarker>();
  auto& second = object.AddComponent<SealedMarker>();
  first.id = 2;
  second.id = 3;
  EXPECT_EQ(object.GetComponent<Marker>()->id, 1) << "a derived component counts as its base";
  EXPECT_EQ(object.GetComponent<SealedMarker>(), &first);
  // While the object is torn down, the components already gone are skipped.
  std::vector<int> seen;
  auto look = [&] {
    SealedMarker* found = object.GetComponent<SealedMarker>();
    // Zero stands for nothing found, as the ids used here start at 1.
    seen.push_back(found ? found->id : 0);
  };
  first.onDestroy = look;
  second.onDestroy = look;
  world.DestroyImmediate(object);
  // The first marker goes first and still finds the second, which has id 3; the second then finds
  // none and notes 0. So a component already counts as destroyed inside its own OnDestroy.
  EXPECT_EQ(seen, (std::vector<int>{3, 0}));
}

TEST_F(SceneTest, ReparentingKeepsWorldPlacementAndRefusesCycles) {
  auto& parent = world.CreateObject("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  // With the parent turned as well as moved, copying or merely subtracting positions would not
  // pass. To stay at (1, 2, 3) in the world, the child needs the local position (-3, 2, -9).
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  auto& child = world.CreateObject("child");
  child.GetTransform().SetPosition({1, 2, 3});
  child.SetParent(&parent);
  Vec3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  // The child has left the list of roots, so only the parent remains.
  EXPECT_EQ(world.Roots().size(), 1u);
  // The parent would become its own descendant, and walks up the parents, such as SceneId's, would
  // never end.
  EXPECT_THROW(parent.SetParent(&child), std::invalid_argument);
}

TEST(LayerTableTest, NamesMasksAndTheDefaultRayMask) {
  LayerTable::Register(20, "LayerTableTest.Cars");
  EXPECT_EQ(LayerTable::NameToLayer("LayerTableTest.Cars"), 20);
  EXPECT_EQ(LayerTable::NameToLayer("missing"), -1);
  // An unknown name adds no bit to the mask, so only bits 0 and 20 are set.
  EXPECT_EQ(LayerTable::GetMask({"Default", "LayerTableTest.Cars", "missing"}), (1u << 0) | (1u << 20));
  EXPECT_EQ(kDefaultRaycastLayers & (1u << LayerTable::NameToLayer("Ignore Raycast")), 0u);
  // The name already belongs to layer 20, so it is refused for another number.
  EXPECT_THROW(LayerTable::Register(21, "LayerTableTest.Cars"), std::invalid_argument);
}

TEST(TransformTest, EulerAnglesFollowTheAxisConventions) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  };
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}}, Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}},
                        Case{{90, 0, 0}, {0, -1, 0}}}) {
    // Compares the direction that the rotation gives kForward: a yaw of 90 turns +Z to +X, and a
    // pitch of 90 points it straight down.
    Vec3 f = EulerToQuat(c.euler) * kForward;
    EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5) << c.euler.x << "," << c.euler.y;
    // Several sets of angles can describe one rotation, above all at a pitch of 90, so the angles
    // are turned back into a rotation and compared by direction.
    Vec3 back = QuatToEuler(EulerToQuat(c.euler));
    EXPECT_NEAR(glm::distance(EulerToQuat(back) * kForward, c.forward), 0, 1e-4);
  }
}

}  // namespace

namespace {

TEST(CameraTest, ScreenPointsAndRaysAgree) {
  HeadlessRunner runner;
  auto& object = runner.GetWorld().CreateObject("cam");
  object.SetTag("MainCamera");
  auto& camera = object.AddComponent<Camera>();
  object.GetTransform().SetPosition({0, 12, 0});
  object.GetTransform().SetEulerAngles({90, 0, 0});  // looking straight down, +Z at the top
  ASSERT_EQ(Camera::Main(), &camera);
  // Perspective rays spread from one point and orthographic rays run parallel, so both kinds go
  // through the same check.
  for (bool ortho : {false, true}) {
    camera.orthographic = ortho;
    for (Vec3 world : {Vec3(0, 0, 0), Vec3(2, 0, 3), Vec3(-1.5f, 0.5f, -2)}) {
      Vec3 screen = camera.WorldToScreenPoint(world);
      Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
      // The ray through the projected point passes through the world point.
      Vec3 toPoint = world - ray.origin;
      // The dot product gives the distance along the ray to the point nearest the target, which
      // holds for a direction of length 1. If projection and ray agree, that nearest point is the
      // target itself.
      Vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
      EXPECT_NEAR(glm::distance(closest, world), 0, 1e-3) << ortho;
    }
    // The round trip above would also pass with a mirrored picture, so the two axes are checked
    // against the middle of the screen.
    Vec3 right = camera.WorldToScreenPoint({1, 0, 0}), up = camera.WorldToScreenPoint({0, 0, 1});
    EXPECT_GT(right.x, Screen::Width() / 2.0f) << "+X is to the right of the screen";
    EXPECT_GT(up.y, Screen::Height() / 2.0f) << "+Z is towards the top seen from above";
  }
}

}  // namespace
