// Copies of a mesh drawn together in instanced draws give the very picture a draw call per mesh
// gives: rows of boxes in many colours (one outlined), see-through tiles overlapping each other
// and the boxes, and copies of a mesh big enough to be drawn in runs, some reaching off the
// screen, through frames where a box moves (redrawn in part) and the camera moves (redrawn whole).
// Needs a display.
#include "engine/render/renderer.h"
#include "engine/render/tests/window_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::window_tests;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr int kFrames = 8;

// A bumpy slab of many small quads: enough triangles to be drawn in runs.
std::shared_ptr<MeshData> Slab() {
  auto mesh = std::make_shared<MeshData>();
  constexpr int kSquares = 16;
  for (int z = 0; z < kSquares; ++z)
    for (int x = 0; x < kSquares; ++x) {
      auto first = static_cast<uint32_t>(mesh->vertices.size());
      float y = 0.05f * static_cast<float>((x * 3 + z) % 4);
      Vec4 paint = (x + z) % 3 ? Vec4(0.8f, 0.7f, 0.2f, 1) : Vec4(0, 0, 0, 0);
      for (auto [dx, dz] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        Vec3 p(-0.5f + static_cast<float>(x + dx) / kSquares, y, -0.5f + static_cast<float>(z + dz) / kSquares);
        mesh->vertices.push_back({p, glm::normalize(Vec3(0.2f, 1, 0.1f)), {0, 0}, paint, 1});
      }
      for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->indices.push_back(first + i);
    }
  return mesh;
}

struct CopiesScene {
  std::vector<MeshRenderer*> boxes;

  explicit CopiesScene(World& world) {
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    cameraObject.GetTransform().SetPosition({0, 12, -6});
    cameraObject.GetTransform().SetEulerAngles({60, 0, 0});
    for (int i = 0; i < 12; ++i) {
      auto& box = FixedScene::Box(world, "box", {-3.5f + 1.3f * static_cast<float>(i % 6), 0, -1.5f + 2.5f * (i / 6)},
                                  {0.2f + 0.06f * static_cast<float>(i), 0.9f - 0.05f * static_cast<float>(i), 0.4f, 1});
      box.GetSceneObject().GetTransform().SetLocalScale({0.9f, 0.5f + 0.1f * static_cast<float>(i % 4), 1.2f});
      box.GetSceneObject().GetTransform().SetEulerAngles({0, 10.0f * static_cast<float>(i), 0});
      boxes.push_back(&box);
    }
    boxes[4]->outline = true;
    boxes[4]->outlineColor = {0, 1, 0, 1};
    // See-through tiles, planes and thin boxes by turns, each over its neighbour and over the
    // boxes, at two heights: grouping the planes apart from the boxes would blend them the other
    // way round.
    for (int i = 0; i < 8; ++i) {
      auto& tile = world.CreateObject("tile").AddComponent<MeshRenderer>();
      tile.mesh = i % 2 ? MeshKind::Box : MeshKind::Plane;
      tile.material.color = {0.2f + 0.1f * static_cast<float>(i), 0.3f, 0.9f, 0.45f};
      Transform& t = tile.GetTransform();
      t.SetPosition({-3 + 0.9f * static_cast<float>(i), 0.3f + 0.2f * static_cast<float>(i % 2), 0.5f});
      t.SetLocalScale({1.4f, i % 2 ? 0.02f : 1.0f, 1.6f});
    }
    auto slab = Slab();
    for (int i = 0; i < 4; ++i) {
      auto& copy = world.CreateObject("slab").AddComponent<MeshRenderer>();
      copy.mesh = MeshKind::Custom;
      copy.customMesh = slab;
      copy.material.color = {0.3f, 0.5f + 0.1f * static_cast<float>(i), 0.3f, 1};
      // The last one reaches past the window's right edge.
      copy.GetTransform().SetPosition({-3.6f + 2.6f * static_cast<float>(i), -0.55f, 3.5f});
      copy.GetTransform().SetLocalScale({2.5f, 1, 2.5f});
    }
  }
};

struct Picture {
  int frame = 0;
  FramePixels pixels;
};

size_t DifferingPixels(const FramePixels& a, const FramePixels& b) {
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t c = i; c < i + 3; ++c)
      if (a.rgba[c] != b.rgba[c]) {
        ++differing;
        break;
      }
  return differing;
}

class InstancedDrawsTest : public WindowTest {
 protected:
  std::vector<Picture> Play(bool instanced, int* saved = nullptr) {
    WindowApp app(WindowAppSettings{"instanced draws test", 540, 960, false});
    app.Open();
    app.GetRenderer().SetInstancedDraws(instanced);
    CopiesScene scene(app.GetWorld());
    std::vector<Picture> pictures;
    for (int i = 0; i < kFrames; ++i) {
      if (i >= 2 && i <= 4) {
        Transform& t = scene.boxes[7]->GetTransform();
        t.SetPosition(t.Position() + Vec3(0.3f, 0, 0.2f));
      }
      if (i == 6) {
        Transform& camera = Camera::Main()->GetTransform();
        camera.SetPosition(camera.Position() + Vec3(0.4f, 0, 0));
      }
      uint64_t presented = app.FramesPresented();
      app.RunFrame(kFrame);
      if (app.FramesPresented() != presented) pictures.push_back({i, app.ReadFrame()});
      if (saved) *saved = std::max(*saved, app.GetRenderer().LastStats().drawsSaved);
    }
    return pictures;
  }
};

TEST_F(InstancedDrawsTest, GiveThePictureOfADrawPerMesh) {
  std::vector<Picture> single = Play(false);
  int saved = 0;
  std::vector<Picture> instanced = Play(true, &saved);
  ASSERT_EQ(single.size(), instanced.size());
  ASSERT_GE(single.size(), 5u);
  for (size_t n = 0; n < single.size(); ++n) {
    ASSERT_EQ(single[n].frame, instanced[n].frame);
    ASSERT_EQ(single[n].pixels.rgba.size(), instanced[n].pixels.rgba.size());
    EXPECT_EQ(DifferingPixels(single[n].pixels, instanced[n].pixels), 0u) << "frame " << single[n].frame;
  }
  // The boxes, the tiles that do not overlap and the slabs: far fewer draws than meshes.
  EXPECT_GE(saved, 12);
}

}  // namespace
