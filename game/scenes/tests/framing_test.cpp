// The lot on every screen shape: for each level of the catalogue and each shape from a tall
// phone to a landscape window, every car (its whole body), road end, space, painted bay number
// and obstacle projects inside the part of the screen the in-game header and bottom buttons leave
// free; a bay's number lies clear of every other bay; and the cars queued on a road never
// overlap, neither as lined up nor while they roll in.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/road.h"
#include "game/puzzle/stage_provider.h"
#include "game/scenes/lot_camera.h"
#include "game/ui/power_ups_ui.h"

#include <array>

using namespace Velmora;
using namespace Velmora::Main;
using engine::Vec2;
using engine::Vec3;

namespace {

struct Shape {
  const char* name;
  int width, height;
};
const Shape kShapes[] = {
    {"9:16", 540, 960}, {"9:19.5", 540, 1170}, {"9:21", 540, 1260}, {"3:4", 768, 1024}, {"16:9", 1280, 720}};

// A turned box's eight corners, in world space.
std::array<Vec3, 8> Corners(const engine::Transform& t, Vec3 center, Vec3 size) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i)
    out[i] = t.TransformPoint(center + Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f) * size);
  return out;
}

// Separating-axis test of two convex point sets along the 15 axes of two boxes.
bool BoxesOverlap(const std::array<Vec3, 8>& a, const std::array<Vec3, 8>& b) {
  auto axes = [](const std::array<Vec3, 8>& c) { return std::array<Vec3, 3>{c[1] - c[0], c[2] - c[0], c[4] - c[0]}; };
  std::vector<Vec3> candidates;
  for (Vec3 u : axes(a)) candidates.push_back(u);
  for (Vec3 v : axes(b)) candidates.push_back(v);
  for (Vec3 u : axes(a))
    for (Vec3 v : axes(b)) candidates.push_back(glm::cross(u, v));
  for (Vec3 axis : candidates) {
    if (glm::length(axis) < 1e-6f) continue;
    float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f;
    for (const Vec3& p : a) aMin = std::min(aMin, glm::dot(p, axis)), aMax = std::max(aMax, glm::dot(p, axis));
    for (const Vec3& p : b) bMin = std::min(bMin, glm::dot(p, axis)), bMax = std::max(bMax, glm::dot(p, axis));
    if (aMax <= bMin + 1e-4f || bMax <= aMin + 1e-4f) return false;
  }
  return true;
}

class FramingTest : public Velmora::Main::testing::MainSceneTest {
 protected:
  // The screen rectangle of a UI element, in pixels.
  static engine::Rect ScreenRect(engine::SceneObject& object) {
    auto corners = object.GetComponent<engine::LayoutRect>()->GetWorldCorners();
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec3& c : corners) lo = glm::min(lo, Vec2(c)), hi = glm::max(hi, Vec2(c));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // What the in-game screen leaves free on this screen: below the header, above the retry and
  // power-up buttons, measured on the real scene once play has started.
  engine::Rect MeasureFreeArea() {
    LaunchAtLevel(8);
    PressPlay();
    engine::Rect header = ScreenRect(InGame()._header->GetSceneObject());
    float top = header.y, bottom = 0;
    for (engine::SceneObject* o : {&InGame()._retryButton->GetSceneObject(), &InGame()._searchUI->GetSceneObject(),
                                   &InGame()._undoUI->GetSceneObject()}) {
      engine::Rect r = ScreenRect(*o);
      bottom = std::max(bottom, r.y + r.height);
    }
    FreshStart();
    return {0, bottom, static_cast<float>(engine::Screen::Width()), top - bottom};
  }
};

TEST_F(FramingTest, EveryLevelFitsTheFreePartOfEveryScreenShape) {
  const LevelMaster master = LevelMaster::Load();
  ASSERT_GT(master.LevelMax(), 0);
  for (const Shape& shape : kShapes) {
    engine::Screen::SetSize(shape.width, shape.height);
    const engine::Rect free = MeasureFreeArea();
    ASSERT_GT(free.height, shape.height / 3.0f) << shape.name << ": hardly any room left for the lot";
    for (int level = 1; level <= master.LevelMax(); ++level) {
      SCOPED_TRACE(std::string(shape.name) + ", level " + std::to_string(level));
      engine::HeadlessRunner runner;
      engine::World& world = runner.GetWorld();
      RegisterGameLayers();
      engine::Camera& camera = CreateLotCamera(world);
      camera.GetSceneObject().GetComponent<LotFraming>()->canvas =
          engine::Ref<engine::Canvas>(world.CreateObject("Canvas").AddComponent<engine::Canvas>());
      auto& provider = world.CreateObject("Stage Provider").AddComponent<StageProvider>();
      Main::Stage& stage = provider.CreateStage(master.Get(level));
      stage.Initialize();
      runner.RunFrames(1);

      auto inside = [&](const Vec3& p, const std::string& what) {
        Vec3 s = camera.WorldToScreenPoint(p);
        EXPECT_TRUE(s.z > 0 && s.x >= free.x - 1 && s.x <= free.x + free.width + 1 && s.y >= free.y - 1 &&
                    s.y <= free.y + free.height + 1)
            << what << " at (" << s.x << ", " << s.y << ") outside x " << free.x << ".." << free.x + free.width
            << ", y " << free.y << ".." << free.y + free.height;
      };
      engine::SceneObject& root = stage.GetSceneObject();
      for (CarCore* car : root.GetComponentsInChildren<CarCore>()) {
        // The whole body as drawn: its renderer is scaled to the car's size, the mesh unit-sized
        // from the ground up.
        engine::SceneObject* body = car->GetSceneObject().FindChild("Model")->FindChild("Body");
        ASSERT_NE(body, nullptr);
        for (const Vec3& c : Corners(body->GetTransform(), {0, 0.5f, 0}, Vec3(1)))
          inside(c, "car " + ToString(car->GetParkingNo()));
      }
      auto spaces = root.GetComponentsInChildren<ParkingSpace>();
      for (ParkingSpace* space : spaces) {
        auto* box = space->GetSceneObject().GetComponent<engine::BoxCollider>();
        for (const Vec3& c : Corners(space->GetTransform(), box->center, box->size))
          inside(c, "space " + ToString(space->GetParkingNo()));
        Vec3 number = space->GetSceneObject().FindChild("Painted Number")->GetTransform().Position();
        inside(number, "the number of space " + ToString(space->GetParkingNo()));
        for (ParkingSpace* other : spaces) {
          if (other == space) continue;
          Vec3 local = other->GetTransform().InverseTransformPoint(number);
          EXPECT_FALSE(std::abs(local.x) < 0.55f && std::abs(local.z) < 1.0f)
              << "the number of " << ToString(space->GetParkingNo()) << " lies in bay "
              << ToString(other->GetParkingNo());
        }
      }
      // The lot's cones and planters too: none may sit under a button or the header.
      for (engine::BoxCollider* box : root.GetComponentsInChildren<engine::BoxCollider>())
        if (box->GetSceneObject().Layer() == kObstacleLayer)
          for (const Vec3& c : Corners(box->GetTransform(), box->center, box->size)) inside(c, "an obstacle");
      for (Road* road : root.GetComponentsInChildren<Road>())
        inside(road->Path()->EvaluatePosition(road->Path()->PathLength(), engine::PathUnits::Distance), "a road's end");
    }
  }
  engine::Screen::SetSize(1080, 1920);
}

TEST_F(FramingTest, QueuedCarsNeverOverlapOnAnyRoad) {
  const LevelMaster master = LevelMaster::Load();
  for (int level = 1; level <= master.LevelMax(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::HeadlessRunner runner;
    engine::World& world = runner.GetWorld();
    RegisterGameLayers();
    CreateLotCamera(world);
    auto& provider = world.CreateObject("Stage Provider").AddComponent<StageProvider>();
    Main::Stage& stage = provider.CreateStage(master.Get(level));
    stage.Initialize();
    std::vector<std::vector<CarCore*>> queues;
    for (Road* road : stage.GetSceneObject().GetComponentsInChildren<Road>())
      queues.push_back(road->GetSceneObject().GetComponentsInChildren<CarCore>());
    // Lined up, then every frame of the queues rolling in (nobody taps).
    for (int frame = 0; frame <= 90; ++frame) {
      for (const auto& queue : queues)
        for (size_t i = 0; i + 1 < queue.size(); ++i) {
          auto box = [](CarCore* car) {
            auto* collider = car->GetSceneObject().FindChild("Collider")->GetComponent<engine::BoxCollider>();
            return Corners(collider->GetTransform(), collider->center, collider->size);
          };
          ASSERT_FALSE(BoxesOverlap(box(queue[i]), box(queue[i + 1])))
              << ToString(queue[i]->GetParkingNo()) << " and " << ToString(queue[i + 1]->GetParkingNo()) << " at frame "
              << frame;
        }
      runner.RunFrames(1);
    }
  }
}

}  // namespace
