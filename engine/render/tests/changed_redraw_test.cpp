// Redrawing only what changed gives the very picture a whole redraw gives: the same scripted
// frames (a box driving over a ground of thousands of triangles, an outline on and off, a label
// and a button changing, a box hidden, the camera moving) drawn once each way, compared pixel
// for pixel. Needs a display.
#include "engine/render/renderer.h"
#include "engine/render/tests/window_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::window_tests;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr int kFrames = 16;

struct Picture {
  int frame = 0;
  FramePixels pixels;
  long long redrawnPixels = 0;
};

// A checkered ground of many small squares under the boxes: a mesh big enough to be drawn in runs.
std::shared_ptr<MeshData> CheckeredGround() {
  auto mesh = std::make_shared<MeshData>();
  constexpr int kSquares = 48;
  constexpr float kSize = 14.0f / kSquares;
  for (int z = 0; z < kSquares; ++z)
    for (int x = 0; x < kSquares; ++x) {
      auto first = static_cast<uint32_t>(mesh->vertices.size());
      Vec4 paint = (x + z) % 2 ? Vec4(0.3f, 0.6f, 0.3f, 1) : Vec4(0.6f, 0.5f, 0.3f, 1);
      for (auto [dx, dz] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        Vec3 p(-7 + kSize * static_cast<float>(x + dx), -0.6f, -7 + kSize * static_cast<float>(z + dz));
        mesh->vertices.push_back({p, {0, 1, 0}, {0, 0}, paint, 1});
      }
      for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->indices.push_back(first + i);
    }
  return mesh;
}

// What frame `i` changes in the scene before it is stepped and drawn.
void Script(int i, FixedScene& scene) {
  SceneObject& red = scene.red->GetSceneObject();
  if (i >= 3 && i <= 8) red.GetTransform().SetPosition(red.GetTransform().Position() + Vec3(0.4f, 0, 0.1f));
  if (i == 5) scene.plain->outline = true;
  if (i == 9) scene.plain->outline = false;
  if (i == 6) scene.labelRect->GetSceneObject().GetComponent<Text>()->SetText("Level 13");
  if (i == 7) scene.button->GetSceneObject().GetComponent<Image>()->color = {0.2f, 0.8f, 0.3f, 1};
  if (i == 10) red.SetActive(false);
  if (i == 12) {
    Transform& camera = Camera::Main()->GetTransform();
    camera.SetPosition(camera.Position() + Vec3(0.3f, 0, 0));
  }
  if (i == 13) {
    red.SetActive(true);
    red.GetTransform().SetPosition({-1, 0, 1});
  }
}

// Counts the colour channels of two pictures that differ by more than a step of 1/255.
size_t DifferingPixels(const FramePixels& a, const FramePixels& b) {
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t c = i; c < i + 3; ++c)
      if (std::abs(a.rgba[c] - b.rgba[c]) > 1) {
        ++differing;
        break;
      }
  return differing;
}

class ChangedRedrawTest : public WindowTest {
 protected:
  enum class Mode { Whole, ChangedInWindow, ChangedThroughCopy };
  // `everything`: every mesh drawn, also those wholly off the screen.
  std::vector<Picture> Play(Mode mode, bool everything = false, int* leftOut = nullptr) {
    WindowApp app(WindowAppSettings{"changed redraw test", 540, 960, false});
    app.Open();
    app.GetRenderer().SetRedrawChangedOnly(mode != Mode::Whole);
    app.GetRenderer().SetSkipOffScreen(!everything);
    // The software rasteriser's window keeps its back buffer; the copy is the other drivers' way.
    if (mode == Mode::ChangedThroughCopy) app.GetRenderer().SetTargetKeepsFrames(false);
    FixedScene scene(app.GetWorld());
    auto& ground = app.GetWorld().CreateObject("Ground").AddComponent<MeshRenderer>();
    ground.mesh = MeshKind::Custom;
    ground.customMesh = CheckeredGround();
    // Drawn from its upload alone, as the game's lot is: a redraw of a part needs nothing else.
    ground.customMesh->freeAfterUpload = true;
    // Far past the window's right edge, and just past it, where the camera's move brings it in.
    FixedScene::Box(app.GetWorld(), "away", {20, 0, 0}, {0.9f, 0.9f, 0.2f, 1});
    FixedScene::Box(app.GetWorld(), "edge", {4.8f, 0, 0}, {0.9f, 0.3f, 0.9f, 1});
    std::vector<Picture> pictures;
    for (int i = 0; i < kFrames; ++i) {
      Script(i, scene);
      uint64_t presented = app.FramesPresented();
      app.RunFrame(kFrame);
      if (app.FramesPresented() != presented)
        pictures.push_back({i, app.ReadFrame(), app.GetRenderer().LastStats().redrawnPixels});
      if (leftOut) *leftOut = std::max(*leftOut, app.GetRenderer().LastStats().meshesLeftOut);
    }
    return pictures;
  }
};

// Leaving out what lands wholly off the screen changes no pixel of a whole redraw.
TEST_F(ChangedRedrawTest, WholeFramesLeaveOutOnlyWhatIsOffTheScreen) {
  std::vector<Picture> everything = Play(Mode::Whole, true);
  int leftOut = 0;
  std::vector<Picture> lean = Play(Mode::Whole, false, &leftOut);
  ASSERT_EQ(everything.size(), lean.size());
  for (size_t n = 0; n < lean.size(); ++n)
    EXPECT_EQ(DifferingPixels(everything[n].pixels, lean[n].pixels), 0u) << "frame " << lean[n].frame;
  EXPECT_GE(leftOut, 1);
}

TEST_F(ChangedRedrawTest, GivesThePictureOfAWholeRedraw) {
  std::vector<Picture> whole = Play(Mode::Whole);
  for (Mode mode : {Mode::ChangedInWindow, Mode::ChangedThroughCopy}) {
    SCOPED_TRACE(mode == Mode::ChangedInWindow ? "in the window" : "through a copy");
    std::vector<Picture> changed = Play(mode);
    ASSERT_EQ(whole.size(), changed.size());
    const long long screen = 540LL * 960;
    int partial = 0;
    for (size_t n = 0; n < whole.size(); ++n) {
      ASSERT_EQ(whole[n].frame, changed[n].frame);
      EXPECT_EQ(whole[n].redrawnPixels, screen);
      if (changed[n].redrawnPixels < screen / 4) ++partial;
      const FramePixels &a = whole[n].pixels, &b = changed[n].pixels;
      ASSERT_EQ(a.rgba.size(), b.rgba.size());
      // The renderer's own picture orders its colour channels unlike the window, and the
      // driver's blending rounds a rare edge pixel of a label one step differently in it: a
      // step of 1/255 is allowed, and nothing more.
      EXPECT_EQ(DifferingPixels(a, b), 0u)
          << "frame " << whole[n].frame << " (" << changed[n].redrawnPixels << " pixels redrawn)";
    }
    // The box's drive, the outline, the label, hiding and showing the box were each a small part
    // of the screen: every frame but the first, the camera's move and the one where the button at
    // the bottom changed along with the box at the top redrew less than a quarter of it.
    EXPECT_GE(partial, 7);
  }
}

}  // namespace
