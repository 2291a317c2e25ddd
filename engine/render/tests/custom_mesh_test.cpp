// Custom meshes in a real window: a caller-built mesh draws with its vertices' paint (and the
// material colour where unpainted), one made by its source is made when first drawn, a see-through mesh blends over what lies under it even when
// it was created first, a mesh no renderer holds any more is let go, and a draw-only mesh leaves
// its CPU copy behind once uploaded and is drawn from the upload alone, redraws of a part of the
// screen included. Meshes of more vertices than 16-bit indices reach draw their own triangles,
// and a mesh of many runs redraws a part of the screen from the right ones.
#include "engine/render/tests/window_scene.h"

#include "engine/render/renderer.h"

#include <memory>
#include <utility>
#include <vector>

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

// The app's world with a camera looking straight down on the origin from 10 up, over black.
World& TopDownOnBlack(WindowApp& app) {
  World& world = app.GetWorld();
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  cameraObject.GetTransform().SetPosition({0, 10, 0});
  cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
  return world;
}

MeshRenderer& Custom(World& world, const char* name, std::shared_ptr<MeshData> mesh, Vec4 color) {
  auto& renderer = world.CreateObject(name).AddComponent<MeshRenderer>();
  renderer.mesh = MeshKind::Custom;
  renderer.customMesh = std::move(mesh);
  renderer.material.color = color;
  return renderer;
}

// A mesh made by its source when first drawn: not before, once only, and drawn as if handed over.
TEST_F(WindowTest, AMeshMadeWhenFirstDrawnIsMadeOnceAndDrawn) {
  WindowApp app(WindowAppSettings{"custom mesh test", 400, 400, true, false});
  app.Open();
  World& world = TopDownOnBlack(app);
  auto& renderer = world.CreateObject("made late").AddComponent<MeshRenderer>();
  renderer.mesh = MeshKind::Custom;
  renderer.material.color = {0, 0, 1, 1};
  int made = 0;
  renderer.customMeshSource = [&made] {
    ++made;
    return Square({0, 0, 0}, 3, Vec4(0, 1, 0, 1));
  };
  EXPECT_EQ(made, 0) << "made before anything drew it";
  for (int i = 0; i < 3; ++i) app.RunFrame(1.0 / 30);
  EXPECT_EQ(made, 1);
  FramePixels frame = app.ReadFrame();
  EXPECT_GT(frame.At(frame.width / 2 - frame.width / 5, frame.height / 2).g, 0.6f) << "its painted half";
  EXPECT_GT(frame.At(frame.width / 2 + frame.width / 5, frame.height / 2).b, 0.6f) << "its plain half";
}

TEST_F(WindowTest, CustomMeshesDrawTheirPaintBlendInOrderAndAreLetGo) {
  WindowApp app(WindowAppSettings{"custom mesh test", 400, 400, true, false});
  app.Open();
  World& world = TopDownOnBlack(app);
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
  World& world = TopDownOnBlack(app);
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

// A ground square of `quads` x `quads` small quads, each its own four vertices, all painted.
std::shared_ptr<MeshData> Grid(float half, int quads, Vec4 paint) {
  auto mesh = std::make_shared<MeshData>();
  const float step = 2 * half / static_cast<float>(quads);
  for (int i = 0; i < quads; ++i)
    for (int j = 0; j < quads; ++j) {
      auto q = static_cast<uint32_t>(mesh->vertices.size());
      float x = -half + step * static_cast<float>(i), z = -half + step * static_cast<float>(j);
      for (Vec2 c : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)})
        mesh->vertices.push_back({{x + c.x * step, 0, z + c.y * step}, {0, 1, 0}, {0, 0}, paint, 1});
      mesh->indices.insert(mesh->indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    }
  return mesh;
}

TEST_F(WindowTest, BigMeshesDrawTheirOwnTrianglesWholeAndInPart) {
  WindowApp app(WindowAppSettings{"big mesh test", 400, 400, true, false});
  app.Open();
  World& world = TopDownOnBlack(app);
  // Left: a square whose vertices come after 70000 unused ones far out of sight, so its indices
  // are past what 16 bits hold. Right: 1152 triangles in many runs.
  auto wide = std::make_shared<MeshData>();
  wide->vertices.assign(70000, MeshVertex{{0, -50, 0}, {0, 1, 0}, {0, 0}, Vec4(0), 1});
  MeshData square = *Square({-2, 0, 0}, 1.5f, Vec4(0, 1, 0, 1));
  for (uint32_t i : square.indices) wide->indices.push_back(i + 70000);
  wide->vertices.insert(wide->vertices.end(), square.vertices.begin(), square.vertices.end());
  Custom(world, "wide", wide, {0, 1, 0, 1});
  auto& grid = Custom(world, "grid", Grid(1.5f, 24, Vec4(1, 0, 0, 1)), {1, 1, 1, 1});
  grid.GetTransform().SetPosition({2, 0, 0});
  auto& box = world.CreateObject("box").AddComponent<MeshRenderer>();
  box.material.color = {1, 1, 0, 1};
  box.GetTransform().SetPosition({2, 0.5f, -3});
  box.GetTransform().SetLocalScale(Vec3(0.6f));
  for (int i = 0; i < 2; ++i) app.RunFrame(1.0 / 30);

  auto pixelOf = [&](Vec3 p) {
    Vec4 clip = Camera::Main()->ViewProjection() * Vec4(p, 1);
    Vec2 ndc = Vec2(clip) / clip.w;
    return std::pair{static_cast<int>((ndc.x + 1) / 2 * 400), static_cast<int>((ndc.y + 1) / 2 * 400)};
  };
  auto [wideX, wideY] = pixelOf({-2, 0, 0});
  FramePixels whole = app.ReadFrame();
  EXPECT_GT(whole.At(wideX, wideY).g, 0.6f) << "the square drawn from its own vertices";
  // The box drives down across the grid; each frame redraws only what it crossed.
  std::vector<std::pair<int, int>> crossed;
  for (int i = 0; i < 12; ++i) {
    box.GetTransform().SetPosition(box.GetTransform().Position() + Vec3(0, 0, 0.5f));
    // The points on the grid it has left, near both its sides: the runs under it differ.
    for (float side : {-0.25f, 0.25f})
      if (i >= 4 && i <= 8) crossed.push_back(pixelOf(box.GetTransform().Position() + Vec3(side, -0.5f, -0.5f)));
    app.RunFrame(1.0 / 30);
  }
  EXPECT_LT(app.GetRenderer().LastStats().redrawnPixels, 400 * 400 / 4) << "a redraw of a part of the screen";
  FramePixels last = app.ReadFrame();
  for (auto [x, y] : crossed) {
    Vec4 shown = last.At(x, y);
    EXPECT_GT(shown.r, 0.6f) << "the grid shows again at " << x << "," << y;
    EXPECT_LT(shown.g, 0.2f) << "the grid shows again at " << x << "," << y;
  }
}

}  // namespace
