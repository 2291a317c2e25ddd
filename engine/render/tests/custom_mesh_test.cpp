// Custom meshes in a real window: a caller-built mesh draws with its vertices' paint (and the
// material colour where unpainted), a see-through mesh blends over what lies under it even when
// it was created first, and a mesh no renderer holds any more is let go.
#include "engine/render/tests/window_scene.h"

#include "engine/render/renderer.h"

#include <memory>

using namespace engine;
using namespace engine::window_tests;

namespace {

// A flat square of `half` on the ground at `at`, facing up; its left half painted.
std::shared_ptr<const MeshData> Square(Vec3 at, float half, Vec4 paintLeft) {
  auto mesh = std::make_shared<MeshData>();
  auto corner = [&](float x, float z, Vec4 paint) {
    mesh->vertices.push_back({at + Vec3(x, 0, z), {0, 1, 0}, {0, 0}, paint, 1});
  };
  // Left half (x < 0) painted, right half the material's colour; counter-clockwise from above.
  corner(-half, -half, paintLeft), corner(-half, half, paintLeft), corner(0, half, paintLeft),
      corner(0, -half, paintLeft);
  corner(0, -half, Vec4(0)), corner(0, half, Vec4(0)), corner(half, half, Vec4(0)), corner(half, -half, Vec4(0));
  for (uint32_t q : {0u, 4u}) mesh->indices.insert(mesh->indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
  return mesh;
}

MeshRenderer& Custom(World& world, const char* name, std::shared_ptr<const MeshData> mesh, Vec4 color) {
  auto& renderer = world.CreateObject(name).AddComponent<MeshRenderer>();
  renderer.mesh = MeshKind::Custom;
  renderer.customMesh = std::move(mesh);
  renderer.material.color = color;
  return renderer;
}

TEST_F(WindowTest, CustomMeshesDrawTheirPaintBlendInOrderAndAreLetGo) {
  WindowApp app(WindowAppSettings{"custom mesh test", 400, 400, true, false});
  app.Open();
  World& world = app.GetWorld();
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  cameraObject.GetTransform().SetPosition({0, 10, 0});
  cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
  // The see-through shade is created before the square it lies on.
  auto& shade = Custom(world, "shade", Square({0, 0.05f, 0}, 1, Vec4(0, 0, 0, 1)), {1, 1, 1, 0.5f});
  Custom(world, "square", Square({0, 0, 0}, 3, Vec4(0, 1, 0, 1)), {0, 0, 1, 1});
  for (int i = 0; i < 2; ++i) app.RunFrame(1.0 / 30);

  FramePixels frame = app.ReadFrame();
  auto near = [](Vec4 a, Vec4 b) { return glm::length(Vec3(a) - Vec3(b)) < 0.2f; };
  const int w = frame.width, h = frame.height;
  Vec4 painted = frame.At(w / 2 - w / 5, h / 2 + h / 5), plain = frame.At(w / 2 + w / 5, h / 2 + h / 5);
  // Lit from above: a face turned up shows its colour, a little brighter or darker.
  EXPECT_GT(painted.g, 0.6f);
  EXPECT_LT(painted.b, 0.2f) << "the paint replaces the material's blue";
  EXPECT_GT(plain.b, 0.6f);
  EXPECT_LT(plain.g, 0.2f) << "unpainted, the material's colour";
  // The shade's painted half is black at half opacity, its other half the material's white.
  Vec4 shadedPaint = frame.At(w / 2 - w / 30, h / 2), shadedPlain = frame.At(w / 2 + w / 30, h / 2);
  EXPECT_TRUE(near(shadedPaint, painted * 0.5f)) << "black at half over green: " << shadedPaint.g;
  EXPECT_TRUE(near(shadedPlain, (plain + Vec4(1)) * 0.5f)) << "white at half over blue: " << shadedPlain.r;

  // Dropping the only holder of the shade's mesh frees it; the next frames still draw.
  world.DestroyImmediate(shade.GetSceneObject());
  for (int i = 0; i < 2; ++i) app.RunFrame(1.0 / 30);
  EXPECT_TRUE(near(app.ReadFrame().At(w / 2 + w / 30, h / 2), plain));
  EXPECT_TRUE(near(app.ReadFrame().At(w / 2 - w / 30, h / 2), painted));
}

}  // namespace
