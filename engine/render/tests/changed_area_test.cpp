// Where two frame records can draw differently: what moved, appeared or went away, where it was
// and where it is, and the whole screen when the view itself changed.
#include "engine/render/changed_area.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>

using namespace engine;

namespace {

constexpr int kWidth = 400, kHeight = 800;

// Every mesh is a unit cube round its origin; the view maps x and y in [-10, 10] to the screen.
bool UnitCube(int, Vec3& min, Vec3& max) {
  min = Vec3(-0.5f);
  max = Vec3(0.5f);
  return true;
}

FrameRecord::Mesh Mesh(uint64_t owner, Vec3 at) {
  FrameRecord::Mesh mesh;
  mesh.owner = owner;
  mesh.model = glm::translate(Mat4(1), at);
  return mesh;
}

// Two cubes seen through an orthographic view, and two UI quads.
FrameRecord Scene() {
  FrameRecord record;
  record.width = kWidth;
  record.height = kHeight;
  FrameRecord::CameraPass pass;
  pass.viewProjection = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f);
  record.meshes = {Mesh(1, {-5, -5, 0}), Mesh(2, {5, 5, 0})};
  pass.meshCount = 2;
  record.cameras.push_back(pass);
  auto quad = [&](Vec2 lo, Vec2 hi) {
    for (Vec2 p : {lo, Vec2(hi.x, lo.y), hi, lo, hi, Vec2(lo.x, hi.y)})
      record.vertices.push_back({Vec3(p, 0), Vec2(0), Vec4(1)});
  };
  quad({10, 10}, {50, 30});
  quad({300, 700}, {380, 780});
  record.ui.push_back({7, 1, 0, 12});
  return record;
}

// The pixel rectangle a cube at `at` covers in Scene's view.
PixelRect CubeAt(Vec2 at) {
  auto px = [](float v, int size) { return (v + 10) / 20 * static_cast<float>(size); };
  return {static_cast<int>(px(at.x - 0.5f, kWidth)), static_cast<int>(px(at.y - 0.5f, kHeight)),
          static_cast<int>(px(at.x + 0.5f, kWidth)), static_cast<int>(px(at.y + 0.5f, kHeight))};
}

bool Covers(const PixelRect& outer, const PixelRect& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

TEST(ChangedAreaTest, CoversWhatChangedAndLittleElse) {
  struct Case {
    const char* name;
    std::function<void(FrameRecord&)> change;
    std::vector<PixelRect> covered;  // must lie inside the changed rectangle
    long long mostArea;              // and the rectangle no larger than this
  };
  const PixelRect secondQuad{300, 700, 380, 780};
  const std::vector<Case> cases = {
      {"nothing", [](FrameRecord&) {}, {}, 0},
      {"a cube moves: where it was and where it is",
       [](FrameRecord& r) { r.meshes[0].model = glm::translate(Mat4(1), Vec3(-3, -5, 0)); },
       {CubeAt({-5, -5}), CubeAt({-3, -5})},
       (CubeAt({-3, -5}).x1 - CubeAt({-5, -5}).x0 + 2) * (CubeAt({-5, -5}).y1 - CubeAt({-5, -5}).y0 + 4)},
      {"a cube changes colour",
       [](FrameRecord& r) {
         r.meshes[1].color = {1, 0, 0, 1};
       },
       {CubeAt({5, 5})},
       30 * 50},
      {"the cubes swap their draw order alone", [](FrameRecord& r) { std::swap(r.meshes[0], r.meshes[1]); }, {}, 0},
      {"a cube goes away",
       [](FrameRecord& r) {
         r.meshes.erase(r.meshes.begin());
         r.cameras[0].meshCount = 1;
       },
       {CubeAt({-5, -5})},
       30 * 50},
      {"a cube appears",
       [](FrameRecord& r) {
         r.meshes.push_back(Mesh(3, {0, 0, 0}));
         r.cameras[0].meshCount = 3;
       },
       {CubeAt({0, 0})},
       30 * 50},
      {"a cube is outlined",
       [](FrameRecord& r) {
         r.outlines.push_back({0, glm::translate(Mat4(1), Vec3(5, 5, 0)) * glm::scale(Mat4(1), Vec3(1.2f)), Vec4(1)});
         r.cameras[0].outlineCount = 1;
       },
       {CubeAt({5, 5})},
       30 * 60},
      {"a UI quad changes colour",
       [](FrameRecord& r) {
         for (int i = 6; i < 12; ++i) r.vertices[i].color = {1, 0, 0, 1};
       },
       {secondQuad},
       84 * 84},
      {"a UI quad is added under the others: only the new one",
       [](FrameRecord& r) {
         StreamBuffer::Vertex corner = r.vertices[5];  // (10, 30)
         r.vertices.insert(r.vertices.begin(), 6, corner);
         r.vertices[0].position = {200, 400, 0};
         r.ui[0].count = 18;
       },
       {{10, 30, 200, 400}},
       (200 - 10 + 3) * (400 - 30 + 3)},
      {"a UI quad takes another texture",
       [](FrameRecord& r) {
         r.ui = {{7, 1, 0, 6}, {8, 1, 6, 6}};
       },
       {secondQuad},
       84 * 84},
  };
  for (const Case& c : cases) {
    FrameRecord before = Scene(), now = Scene();
    c.change(now);
    ChangedArea area = FindChangedArea(before, now, UnitCube);
    EXPECT_FALSE(area.whole) << c.name;
    for (const PixelRect& r : c.covered) EXPECT_TRUE(Covers(area.rect, r)) << c.name;
    EXPECT_LE(area.rect.Area(), c.mostArea) << c.name;
    if (c.covered.empty()) {
      EXPECT_TRUE(area.rect.Empty()) << c.name;
    }
  }
}

TEST(ChangedAreaTest, TheWholeScreenWhenTheViewOrTheSizeChanges) {
  const std::vector<std::pair<const char*, std::function<void(FrameRecord&)>>> cases = {
      {"the view moves", [](FrameRecord& r) { r.cameras[0].viewProjection[3][0] += 0.01f; }},
      {"the background changes",
       [](FrameRecord& r) {
         r.cameras[0].background = {1, 1, 1, 1};
       }},
      {"the drawable grows", [](FrameRecord& r) { r.width += 1; }},
      {"a second camera", [](FrameRecord& r) { r.cameras.push_back(r.cameras[0]); }},
  };
  for (const auto& [name, change] : cases) {
    FrameRecord before = Scene(), now = Scene();
    change(now);
    ChangedArea area = FindChangedArea(before, now, UnitCube);
    EXPECT_TRUE(area.whole) << name;
    EXPECT_EQ(area.rect, (PixelRect{0, 0, now.width, now.height})) << name;
  }
}

// Behind the eye of a perspective view, a moved cube's outline on the screen is unbounded.
TEST(ChangedAreaTest, TheWholeScreenWhenAChangeReachesBehindTheEye) {
  FrameRecord before = Scene(), now = Scene();
  for (FrameRecord* r : {&before, &now}) {
    r->cameras[0].viewProjection = glm::perspective(1.0f, 0.5f, 0.1f, 100.0f);
    r->meshes[0].model = r->meshes[1].model = glm::translate(Mat4(1), Vec3(0, 0, -5));
  }
  now.meshes[0].model = glm::translate(Mat4(1), Vec3(0, 0, 0.2f));
  EXPECT_TRUE(FindChangedArea(before, now, UnitCube).whole);
}

// A custom mesh let go since the last frame has no extent left to tell where it was.
TEST(ChangedAreaTest, TheWholeScreenWhenAGoneMeshHasNoExtent) {
  FrameRecord before = Scene(), now = Scene();
  before.meshes[0].meshKey = 9;
  now.meshes[0] = Mesh(3, {-5, -5, 0});
  auto knownButNine = [](int key, Vec3& min, Vec3& max) { return key != 9 && UnitCube(key, min, max); };
  EXPECT_TRUE(FindChangedArea(before, now, knownButNine).whole);
}

}  // namespace
