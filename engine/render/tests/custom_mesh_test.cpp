// Custom meshes in a real window: a caller-built mesh draws with its vertices' paint (and the
// material colour where unpainted), a see-through mesh blends over what lies under it even when
// it was created first, a mesh no renderer holds any more is let go, and a draw-only mesh leaves
// its CPU copy behind once uploaded and is drawn from the upload alone, redraws of a part of the
// screen included.
#include "engine/render/tests/window_scene.h"

#include "engine/render/renderer.h"

#include <memory>
#include <utility>

using namespace engine;
using namespace engine::window_tests;

namespace {

// A flat square of `half` on the ground at `at`, facing up; its left half painted.
std::shared_ptr<MeshData> Square(Vec3 at, float half, Vec4 paintLeft) {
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

MeshRenderer& Custom(World& world, const char* name, std::shared_ptr<MeshData> mesh, Vec4 color) {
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

TEST_F(WindowTest, ADrawOnlyMeshIsDrawnFromItsUploadAlone) {
  WindowApp app(WindowAppSettings{"draw-only mesh test", 400, 400, true, false});
  app.Open();
  World& world = app.GetWorld();
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  cameraObject.GetTransform().SetPosition({0, 10, 0});
  cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
  auto drawOnly = std::make_shared<MeshData>(*Square({0, 0, 0}, 3, Vec4(0, 1, 0, 1)));
  drawOnly->freeAfterUpload = true;
  Custom(world, "square", drawOnly, {0, 0, 1, 1});
  auto kept = std::make_shared<MeshData>(*Square({0, 0.05f, 0}, 0.5f, Vec4(1, 0, 0, 1)));
  Custom(world, "kept", kept, {1, 1, 1, 1});
  // A box that drives over the square: the frames after the first redraw only what it crossed.
  auto& box = world.CreateObject("box").AddComponent<MeshRenderer>();
  box.material.color = {1, 1, 0, 1};
  box.GetTransform().SetPosition({-2, 0.5f, -2});
  box.GetTransform().SetLocalScale(Vec3(0.6f));
  for (int i = 0; i < 2; ++i) app.RunFrame(1.0 / 30);
  EXPECT_TRUE(drawOnly->vertices.empty() && drawOnly->indices.empty()) << "the CPU copy is let go once uploaded";
  EXPECT_EQ(kept->vertices.size(), 8u) << "a mesh without the flag keeps its vertices";

  auto near = [](Vec4 a, Vec4 b) { return glm::length(Vec3(a) - Vec3(b)) < 0.2f; };
  // The pixel (from the bottom left) that shows the ground point `p`.
  auto pixelOf = [&](Vec3 p) {
    Vec4 clip = Camera::Main()->ViewProjection() * Vec4(p, 1);
    Vec2 ndc = Vec2(clip) / clip.w;
    return std::pair{static_cast<int>((ndc.x + 1) / 2 * 400), static_cast<int>((ndc.y + 1) / 2 * 400)};
  };
  auto [startX, startY] = pixelOf({-2, 0, -2});
  auto [paintedX, paintedY] = pixelOf({-1.5f, 0, 1.5f});
  auto [plainX, plainY] = pixelOf({1.5f, 0, 1.5f});
  FramePixels first = app.ReadFrame();
  const Vec4 painted = first.At(paintedX, paintedY), plain = first.At(plainX, plainY);
  EXPECT_GT(painted.g, 0.6f);
  EXPECT_LT(painted.b, 0.2f);
  EXPECT_GT(plain.b, 0.6f);
  EXPECT_GT(first.At(startX, startY).r, 0.6f) << "the yellow box where it starts";
  for (int i = 0; i < 6; ++i) {
    box.GetTransform().SetPosition(box.GetTransform().Position() + Vec3(0.4f, 0, 0));
    app.RunFrame(1.0 / 30);
  }
  EXPECT_LT(app.GetRenderer().LastStats().redrawnPixels, 400 * 400 / 4) << "a redraw of a part of the screen";
  FramePixels last = app.ReadFrame();
  EXPECT_TRUE(near(last.At(startX, startY), painted)) << "the square shows again where the box has left";
  EXPECT_TRUE(near(last.At(plainX, plainY), plain));
}

}  // namespace
