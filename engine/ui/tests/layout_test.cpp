// Layout of anchored and stretched rects, their screen corners and Transforms, the canvas scale,
// and what the renderer is handed to draw.
#include "engine/ui/tests/ui_fixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using namespace engine;
using namespace engine::testing_ui;

namespace {

// Two opposite corners describe an axis-aligned rect completely; ExpectCorners derives the other
// two from them. A rotated rect needs another check, as the rotation test below does.
struct Corners {
  Vec2 bottomLeft, topRight;
};

// The table fills this struct by position and five of its fields are Vec2, so reordering them
// would still compile and silently change every case. Sizes and offsets are in canvas units; the
// expected corners are in screen pixels, hence the factor s.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // Expected screen corners for a screen of w x h pixels and canvas scale s, worked out by hand.
  std::function<Corners(float w, float h, float s)> expected;
};

const LayoutCase kCases[] = {
    {"centred box",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {200, 100},
     {0, 0},
     [](float w, float h, float s) {
       // The anchor is the middle of the screen and the centred pivot puts half the size on each
       // side. At 1080 x 1920 and scale 1 that gives (440, 910) to (640, 1010).
       return Corners{{w / 2 - 100 * s, h / 2 - 50 * s}, {w / 2 + 100 * s, h / 2 + 50 * s}};
     }},
    {"top-left corner with offset",
     {0, 1},
     {0, 1},
     {0, 1},
     {300, 120},
     {20, -40},
     [](float, float h, float s) {
       // The pivot is the rect's own top-left corner, hung 20 right of and 40 below the screen's.
       // The width then runs from 20 to 320, and the height of 120 runs down from h - 40 to h -
       // 160.
       return Corners{{20 * s, h - 160 * s}, {320 * s, h - 40 * s}};
     }},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-100, -200},
     {0, 0},
     [](float w, float h, float s) {
       // With the anchors apart, sizeDelta is added to the span between them. The centred pivot
       // splits -100 into 50 on the left and right, and -200 into 100 at the top and bottom.
       return Corners{{50 * s, 100 * s}, {w - 50 * s, h - 100 * s}};
     }},
    {"bottom bar stretched across",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 150},
     {0, 30},
     [](float w, float, float s) {
       // The two axes work differently here. Across, the anchors are apart and sizeDelta is 0, so
       // the bar spans w with no scale in it. Upwards, the anchors coincide, so 150 is the height
       // itself, raised by 30: from 30 to 180.
       return Corners{{0, 30 * s}, {w, 180 * s}};
     }},
    {"right half, pivot off-centre",
     {0.5f, 0},
     {1, 1},
     {1, 0},
     {-10, 0},
     {0, 0},
     // The size shrinks towards the pivot: the right edge stays on the anchor.
     [](float w, float h, float s) {
       // The anchors span w / 2, and sizeDelta takes 10 off that. With the pivot at x = 1 the
       // whole loss falls on the left edge: at 1080 wide and scale 1 the rect runs from 550 to
       // 1080.
       return Corners{{w / 2 + 10 * s, 0}, {w, h}};
     }},
};

struct ScreenCase {
  int width, height;
  float scale;  // geometric mean of the width and height ratios to 1080 x 1920
};
// The second screen keeps the width ratio at 1 and has a height ratio of 1.21875, so the scale is
// about 1.104. It equals neither ratio, which shows up a canvas that follows only one of them.
const ScreenCase kScreens[] = {{1080, 1920, 1.0f}, {1080, 2340, std::sqrt(2340.0f / 1920.0f)}};

class LayoutTest : public UiFixture {};

// The corners are expected in the order bottom-left, top-left, top-right, bottom-right. EXPECT
// rather than ASSERT lets one run report every edge that is off; z is not compared.
void ExpectCorners(const std::array<Vec3, 4>& c, Corners e, const std::string& what) {
  const float eps = 0.02f;
  EXPECT_NEAR(c[0].x, e.bottomLeft.x, eps) << what << " bottom-left x";
  EXPECT_NEAR(c[0].y, e.bottomLeft.y, eps) << what << " bottom-left y";
  EXPECT_NEAR(c[1].x, e.bottomLeft.x, eps) << what << " top-left x";
  EXPECT_NEAR(c[1].y, e.topRight.y, eps) << what << " top-left y";
  EXPECT_NEAR(c[2].x, e.topRight.x, eps) << what << " top-right x";
  EXPECT_NEAR(c[2].y, e.topRight.y, eps) << what << " top-right y";
  EXPECT_NEAR(c[3].x, e.topRight.x, eps) << what << " bottom-right x";
  EXPECT_NEAR(c[3].y, e.bottomLeft.y, eps) << what << " bottom-right y";
}

TEST_F(LayoutTest, RectsLandOnTheScreenAtEachScreenSize) {
  for (const ScreenCase& screen : kScreens) {
    Screen::SetSize(screen.width, screen.height);
    // Each screen size gets a canvas of its own, made after the size is set and destroyed at the
    // end of the pass, so no layout carries over from the previous screen.
    Canvas& canvas = MakeCanvas();
    EXPECT_NEAR(canvas.ScaleFactor(), screen.scale, 1e-5f);
    for (const LayoutCase& c : kCases) {
      auto& rect = world.CreateObject(c.name, &Root(canvas)).AddComponent<LayoutRect>();
      rect.SetAnchors(c.anchorMin, c.anchorMax);
      rect.SetPivot(c.pivot);
      rect.SetSizeDelta(c.sizeDelta);
      rect.SetAnchoredPosition(c.anchoredPosition);
      std::string what =
          std::string(c.name) + " on " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
      // The scale comes from the table and not from canvas.ScaleFactor(), so a wrong canvas scale
      // cannot cancel out against equally wrong corners.
      Corners e = c.expected(static_cast<float>(screen.width), static_cast<float>(screen.height), screen.scale);
      // No frame is run between the setters and this read, so the rect has to bring its layout up
      // to date when asked.
      ExpectCorners(rect.GetWorldCorners(), e, what);
      // The Transform sits on the pivot, in screen pixels.
      Vec3 position = rect.GetTransform().Position();
      // Interpolating between the corners by the pivot gives the pivot's own pixel. For the
      // top-left case at scale 1 the y is 1760 + (1880 - 1760) * 1 = 1880.
      EXPECT_NEAR(position.x, e.bottomLeft.x + (e.topRight.x - e.bottomLeft.x) * c.pivot.x, 0.02f) << what;
      EXPECT_NEAR(position.y, e.bottomLeft.y + (e.topRight.y - e.bottomLeft.y) * c.pivot.y, 0.02f) << what;
      // Layout moves the Transform, but the offset in canvas units must read back as it was set,
      // whatever the scale.
      EXPECT_EQ(rect.AnchoredPosition(), c.anchoredPosition) << what;
    }
    // This test runs no frames, so a destruction put off to the end of the frame would leave this
    // canvas alive beside the next one.
    world.DestroyImmediate(Root(canvas));
  }
}

TEST_F(LayoutTest, ChildIsPlacedInItsParentsRect) {
  Canvas& canvas = MakeCanvas();
  auto& panel = world.CreateObject("panel", &Root(canvas)).AddComponent<LayoutRect>();
  panel.Stretch();
  panel.SetSizeDelta({-100, -200});  // 50 / 100 px margins
  auto& badge = world.CreateObject("badge", &panel.GetSceneObject()).AddComponent<LayoutRect>();
  badge.SetAnchors({1, 1}, {1, 1});
  badge.SetPivot({1, 1});
  badge.SetSizeDelta({80, 60});
  // The panel covers (50, 100) to (1030, 1820). The badge's pivot is its top-right corner, so it
  // reaches 80 left and 60 down from (1030, 1820).
  ExpectCorners(badge.GetWorldCorners(), {{950, 1760}, {1030, 1820}}, "badge in the panel's top-right corner");

  // Growing the parent carries the anchored child with it.
  panel.SetSizeDelta({0, 0});
  // Only the parent was touched and no frame has run: the child's corners must notice a change
  // made further up the tree.
  ExpectCorners(badge.GetWorldCorners(), {{1000, 1860}, {1080, 1920}}, "badge after the panel grew");
  EXPECT_NEAR(badge.GetTransform().Position().x, 1080, 0.01f);
  EXPECT_NEAR(badge.GetTransform().Position().y, 1920, 0.01f);
}

TEST_F(LayoutTest, ScreenChangeRelaysOutAtTheNextFrameKeepingOffsets) {
  Canvas& canvas = MakeCanvas();
  auto& bar = world.CreateObject("bar", &Root(canvas)).AddComponent<LayoutRect>();
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetPivot({0.5f, 1});
  bar.SetSizeDelta({0, 200});
  bar.SetAnchoredPosition({0, -10});
  // This frame settles the bar at scale 1, so that the next one has an older layout to replace.
  runner.RunFrames(1);

  Screen::SetSize(2160, 3840);  // twice the reference: scale 2
  runner.RunFrames(1);
  // The offset of -10 canvas units becomes 20 pixels at scale 2. The Transform is read before any
  // call that could lay the rect out on request, so the frame alone must have moved it.
  EXPECT_NEAR(bar.GetTransform().Position().y, 3840 - 20, 0.01f);  // read without asking the rect
  EXPECT_EQ(bar.AnchoredPosition(), Vec2(0, -10));
  // The bar is 200 units tall, 400 pixels here, and its top is 20 below the screen's edge, so its
  // bottom is at 3840 - 420.
  ExpectCorners(bar.GetWorldCorners(), {{0, 3840 - 420}, {2160, 3840 - 20}}, "top bar at scale 2");
}

// The per-frame pass does nothing while nothing that lays out changed; these are the changes it
// must still catch: a subtree that was hidden while the screen changed and is shown again, and
// an element moved under a parent of another size.
TEST_F(LayoutTest, AHiddenSubtreeAndAReparentedElementAreLaidOutAtTheNextFrame) {
  Canvas& canvas = MakeCanvas();
  auto& panel = world.CreateObject("panel", &Root(canvas)).AddComponent<LayoutRect>();
  panel.Stretch();
  auto& corner = world.CreateObject("corner", &panel.GetSceneObject()).AddComponent<LayoutRect>();
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetPivot({1, 1});
  corner.SetSizeDelta({100, 100});
  corner.SetAnchoredPosition({0, 0});
  runner.RunFrames(1);

  // The order matters: a whole frame passes with the new size while the panel is inactive. Showing
  // it again is then the only change left for the following frame to notice.
  panel.GetSceneObject().SetActive(false);
  Screen::SetSize(2160, 3840);
  runner.RunFrames(1);
  panel.GetSceneObject().SetActive(true);
  runner.RunFrames(1);
  // Read from the Transform, as tweens and the renderer do, without asking the rect.
  EXPECT_NEAR(corner.GetTransform().Position().x, 2160, 0.01f) << "corner shown after the resize";
  // The pivot and both anchors are at (1, 1) of a panel that fills the screen, so the Transform
  // must be on the screen's new top-right corner.
  EXPECT_NEAR(corner.GetTransform().Position().y, 3840, 0.01f) << "corner shown after the resize";

  // This box sits in the screen's bottom-left corner; at scale 2 its 400 units cover 800 pixels
  // each way. Its size differs from the panel's, so a corner still laid out in its old parent
  // would stay at (2160, 3840).
  auto& small = world.CreateObject("small", &Root(canvas)).AddComponent<LayoutRect>();
  small.SetAnchors({0, 0}, {0, 0});
  small.SetPivot({0, 0});
  small.SetSizeDelta({400, 400});
  small.SetAnchoredPosition({0, 0});
  runner.RunFrames(1);
  corner.GetTransform().SetParent(&small.GetTransform(), false);
  // Setting the offset to zero after the move makes the expected place the new parent's top-right
  // corner, whatever the change of parent did to the offset.
  corner.SetAnchoredPosition({0, 0});
  runner.RunFrames(1);
  EXPECT_NEAR(corner.GetTransform().Position().x, 800, 0.01f) << "corner in the small box";
  EXPECT_NEAR(corner.GetTransform().Position().y, 800, 0.01f) << "corner in the small box";
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  Canvas& canvas = MakeCanvas();
  auto& fly = world.CreateObject("fly", &Root(canvas)).AddComponent<LayoutRect>();
  // With both anchors at the bottom-left of the screen and a scale of 1, the anchored position and
  // the pivot's screen pixel are the same numbers, so they can be compared directly.
  fly.SetAnchors({0, 0}, {0, 0});
  fly.SetSizeDelta({40, 40});
  fly.GetTransform().SetPosition({300, 500, 0});  // what a tween to a screen point does
  EXPECT_NEAR(fly.AnchoredPosition().x, 300, 1e-3f);
  EXPECT_NEAR(fly.AnchoredPosition().y, 500, 1e-3f);
  // The frame shows that the layout pass keeps the new place and does not pull the rect back to
  // its earlier offset.
  runner.RunFrames(1);
  auto corners = fly.GetWorldCorners();
  // The pivot was left at its default, which must be the centre: half of 40 on either side of
  // (300, 500) gives 280 on the left and 520 at the top.
  EXPECT_NEAR(corners[0].x, 280, 0.01f);
  EXPECT_NEAR(corners[2].y, 520, 0.01f);
}

TEST_F(LayoutTest, ScaleAndRotationOfTheTransformApply) {
  Canvas& canvas = MakeCanvas();
  auto& rect = world.CreateObject("r", &Root(canvas)).AddComponent<LayoutRect>();
  // Anchors, pivot and offset stay at their defaults; the checks below rely on these placing the
  // rect at the screen's centre.
  rect.SetSizeDelta({100, 50});
  rect.SetLocalScale({2, 2, 1});
  rect.GetTransform().SetLocalEulerAngles({0, 0, 90});
  auto c = rect.GetWorldCorners();
  // A 100 x 50 rect doubled and turned a quarter about the screen's centre: 100 wide, 200 tall.
  float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  // After the turn the first corner is no longer the bottom-left one, so the extent is taken over
  // all four.
  float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  EXPECT_NEAR(maxX - minX, 100, 0.01f);
  EXPECT_NEAR(maxY - minY, 200, 0.01f);
  // The half extents are now 50 across and 100 up, so 90 above the centre is inside and 90 to the
  // right is outside. Without the rotation both answers would be reversed.
  EXPECT_TRUE(rect.ContainsScreenPoint({540, 960 + 90}));
  EXPECT_FALSE(rect.ContainsScreenPoint({540 + 90, 960}));
}

TEST_F(LayoutTest, MatchWidthOrHeightChoosesTheScale) {
  Screen::SetSize(1080, 2340);
  Canvas& canvas = MakeCanvas();
  // The field is written directly, with no setter and no frame, so the scale must be worked out
  // from its current value on each read. At 0 the width alone counts: 1080 / 1080 = 1, and the
  // canvas is 2340 units tall.
  canvas.matchWidthOrHeight = 0;
  EXPECT_NEAR(canvas.ScaleFactor(), 1.0f, 1e-6f);
  EXPECT_NEAR(canvas.Size().y, 2340, 0.01f);
  canvas.matchWidthOrHeight = 1;
  // At 1 the height alone counts: 2340 / 1920 = 1.21875. The canvas is then 1920 units tall and
  // about 886.2 wide, and the root rect's size must follow.
  EXPECT_NEAR(canvas.ScaleFactor(), 2340.0f / 1920.0f, 1e-5f);
  EXPECT_NEAR(canvas.Size().y, 1920, 0.01f);
  EXPECT_NEAR(canvas.RectTransform().SizeDelta().x, 1080 / (2340.0f / 1920.0f), 0.01f);
}

// ---------------------------------------------------------------------------------------------
// What the renderer draws

TEST_F(LayoutTest, DrawItemsComeInDrawOrderWithGroupAlphaMultiplied) {
  Canvas& canvas = MakeCanvas();
  auto& back = Make<Image>(Root(canvas), "back", {0, 0}, {500, 500});
  // The group sits on the same object as the image, so it dims that image as well as everything
  // beneath it.
  auto& outer = back.GetSceneObject().AddComponent<PanelGroup>();
  outer.alpha = 0.5f;
  auto& child = Make<Image>(back.GetSceneObject(), "child", {0, 0}, {100, 100});
  auto& inner = child.GetSceneObject().AddComponent<PanelGroup>();
  inner.alpha = 0.5f;
  auto& loner = Make<Image>(back.GetSceneObject(), "loner", {0, 0}, {100, 100});
  auto& fresh = loner.GetSceneObject().AddComponent<PanelGroup>();
  fresh.alpha = 0.8f;
  // Without this flag the result would be 0.5 * 0.8 = 0.4; with it the group starts afresh and
  // keeps 0.8.
  fresh.ignoreParentGroups = true;
  auto& hidden = Make<Image>(Root(canvas), "hidden", {0, 0}, {100, 100});
  hidden.GetSceneObject().AddComponent<PanelGroup>().alpha = 0;
  auto& front = Make<Image>(Root(canvas), "front", {0, 0}, {100, 100});
  front.color = {1, 0, 0, 0.5f};
  front.SetTint({0.5f, 1, 1, 1});

  std::vector<UiDrawItem> items;
  canvas.CollectDrawItems(items);
  std::vector<std::string> order;
  for (auto& item : items) order.push_back(item.graphic->GetSceneObject().Name());
  // A parent is drawn before its children, and siblings in their order under the parent. The image
  // whose group alpha is 0 yields no item at all.
  EXPECT_THAT(order, ::testing::ElementsAre("back", "child", "loner", "front"));
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(items[2].color.a, 0.8f);
  // Colour and tint multiply channel by channel: (1, 0, 0, 0.5) times (0.5, 1, 1, 1).
  EXPECT_EQ(items[3].color, Vec4(0.5f, 0, 0, 0.5f));
  EXPECT_NEAR(items[3].corners[0].x, 490, 0.01f);

  front.GetSceneObject().GetTransform().SetAsFirstSibling();
  front.SetEnabled(false);
  items.clear();
  canvas.CollectDrawItems(items);
  // Disabling the component is enough to drop front, so back, child and loner remain. The vector
  // was emptied first so that the count covers this collection alone.
  EXPECT_EQ(items.size(), 3u);
}

TEST_F(LayoutTest, AnObjectsRectIsFoundOnceAddedAndForgottenOnceDestroyed) {
  auto& object = world.CreateObject("Plain");
  // Asking before a rect exists matters: an answer of none that was remembered would make the next
  // lookup fail.
  EXPECT_EQ(LayoutRect::Of(object), nullptr);
  auto& first = object.AddComponent<LayoutRect>();
  EXPECT_EQ(LayoutRect::Of(object), &first) << "added after a look that found none";
  world.Destroy(first);
  EXPECT_EQ(LayoutRect::Of(object), &first) << "destroyed only at the end of the frame";
  runner.RunFrames(1);
  EXPECT_EQ(LayoutRect::Of(object), nullptr);
  auto& second = object.AddComponent<LayoutRect>();
  EXPECT_EQ(LayoutRect::Of(object), &second);
  // Unlike Destroy above, this takes effect at once. Nothing looks the rect up until the frames
  // have passed, so no earlier call can have refreshed the answer.
  world.DestroyImmediate(second);
  // Its memory goes a frame later: the answer must not lead there.
  runner.RunFrames(3);
  EXPECT_EQ(LayoutRect::Of(object), nullptr);
}

TEST_F(LayoutTest, AnimationPropertiesDriveTheirComponentsOnly) {
  Canvas& canvas = MakeCanvas();
  auto& image = Make<Image>(Root(canvas), "image", {0, 0}, {100, 100});
  auto& label = Make<Text>(Root(canvas), "label", {0, 0}, {100, 100});
  // ASSERT_NE needs a function returning void and leaves only this lambda, so an unknown name
  // skips its write and the test goes on.
  auto set = [](const char* name, SceneObject& o, Vec4 v) {
    const UiAnimationProperty* p = FindUiAnimationProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->set(o, v);
  };
  set("LayoutRect.anchoredPosition", image.GetSceneObject(), {10, 20, 0, 0});
  set("LayoutRect.sizeDelta", image.GetSceneObject(), {30, 40, 0, 0});
  set("Image.fillAmount", image.GetSceneObject(), {1.5f, 0, 0, 0});
  set("Image.color.a", image.GetSceneObject(), {0.25f, 0, 0, 0});
  set("Image.color", label.GetSceneObject(), {0, 0, 0, 0});  // a text is not an image
  set("Text.color", label.GetSceneObject(), {0, 1, 0, 1});
  EXPECT_EQ(image.RectTransform().AnchoredPosition(), Vec2(10, 20));
  EXPECT_EQ(image.RectTransform().SizeDelta(), Vec2(30, 40));
  // The 1.5 written above must come back limited to 1.
  EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(image.color.a, 0.25f);
  EXPECT_EQ(label.color, Vec4(0, 1, 0, 1));
  // Single-number properties travel in the x of the Vec4, in both directions.
  EXPECT_EQ(FindUiAnimationProperty("Image.color.a")->get(image.GetSceneObject()).x, 0.25f);

  std::vector<std::string> names;
  ForEachUiAnimationProperty([&](std::string_view name, UiPropertySetter setter) {
    EXPECT_NE(setter, nullptr);
    // The name arrives as a view, so it is copied into a string that outlives the callback.
    names.emplace_back(name);
  });
  // A superset check lets new properties be added without touching this test, while removing or
  // renaming one of these fails it.
  EXPECT_THAT(names, ::testing::IsSupersetOf({"LayoutRect.anchoredPosition", "LayoutRect.sizeDelta", "Image.color",
                                              "Image.color.a", "Image.fillAmount", "Text.color", "PanelGroup.alpha"}));
}

}  // namespace
