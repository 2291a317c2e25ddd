// Many colliders moving about, switched off and on, destroyed and added: every probe and every ray
// answers what testing each collider's own shape one by one answers, however often the physics
// world has re-placed them or rebuilt its tree in between.
#include "physics_fixture.h"

#include <algorithm>
#include <random>

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

class ManyCollidersTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool Findable(const BoxCollider& box) { return box.Enabled() && box.GetSceneObject().ActiveInHierarchy(); }

  std::vector<Collider*> ExpectedOverlap(const Sphere& probe) {
    std::vector<Collider*> found;
    for (BoxCollider* box : boxes)
      if (Findable(*box) && Overlaps(box->WorldBox(), probe)) found.push_back(box);
    std::sort(found.begin(), found.end());
    return found;
  }

  // The nearest entry distance over every collider, or -1 when the ray enters none.
  float ExpectedNearest(const Ray& ray) {
    float nearest = -1;
    for (BoxCollider* box : boxes) {
      ShapeHit hit;
      if (Findable(*box) && IntersectRay(box->WorldBox(), ray, 1e9f, hit) && (nearest < 0 || hit.distance < nearest))
        nearest = hit.distance;
    }
    return nearest;
  }

  std::vector<SceneObject*> groups;
  std::vector<BoxCollider*> boxes;
};

TEST_P(ManyCollidersTest, EveryAnswerMatchesTestingEachColliderAlone) {
  PhysicsWorld::Of(world).SetFullSync(GetParam());
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(-8, 8), unit(0, 1);
  auto point = [&] { return Vec3(across(random), across(random) * 0.1f, across(random)); };
  for (int g = 0; g < 6; ++g) groups.push_back(&world.CreateObject("group"));
  auto add = [&] {
    SceneObject* group = groups[random() % groups.size()];
    BoxCollider& box =
        AddBox("box", {0, 0, 0}, {0.5f + unit(random), 1, 0.5f + 2 * unit(random)}, kDefaultLayer, group);
    box.GetTransform().SetLocalPosition(point());
    box.GetTransform().SetLocalEulerAngles({0, 360 * unit(random), 0});
    boxes.push_back(&box);
  };
  for (int i = 0; i < 80; ++i) add();

  for (int round = 0; round < 40; ++round) {
    for (int m = 0; m < 8; ++m) {
      Transform& t = boxes[random() % boxes.size()]->GetTransform();
      // Small steps stay inside the tree's slack; large ones move the leaf.
      t.SetLocalPosition(t.LocalPosition() + (unit(random) < 0.5f ? 0.01f : 3.0f) * (point() * 0.2f));
    }
    groups[random() % groups.size()]->GetTransform().SetPosition(point() * 0.3f);
    BoxCollider* toggled = boxes[random() % boxes.size()];
    toggled->SetEnabled(!toggled->Enabled());
    if (round % 3 == 0) {
      size_t gone = random() % boxes.size();
      world.DestroyImmediate(boxes[gone]->GetSceneObject());
      boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(gone));
      add();
    }
    for (int q = 0; q < 12; ++q) {
      Sphere probe{point(), 0.3f + unit(random)};
      std::vector<Collider*> found = Physics::OverlapSphere(probe.center, probe.radius);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, ExpectedOverlap(probe)) << "round " << round << ", probe " << q;
      Vec3 from = point() + Vec3(0, 5, 0);
      Ray ray{from, glm::normalize(point() - from)};
      RaycastHit hit;
      bool hits = Physics::Raycast(ray, hit);
      float nearest = ExpectedNearest(ray);
      ASSERT_EQ(hits, nearest >= 0) << "round " << round << ", ray " << q;
      // The query makes the direction unit length again, which may move its last bit.
      if (hits) {
        ASSERT_NEAR(hit.distance, nearest, 1e-4f) << "round " << round << ", ray " << q;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Syncs, ManyCollidersTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "full" : "changedOnly"; });

}  // namespace
