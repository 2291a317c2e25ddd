// Sliders set by the pointer, and panels fitted to the screen's safe area.
#include "engine/ui/tests/ui_fixture.h"

#include <gmock/gmock.h>

using namespace engine;
using namespace engine::testing_ui;

namespace {

class ControlsTest : public UiFixture {
 protected:
  // A 400 x 40 slider (40 x 400 when vertical) in the middle of the screen.
  Slider& MakeSlider(Canvas& canvas, SliderDirection direction) {
    // The long side follows the direction, so every case has 400 px of travel.
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    auto& slider = Make<Slider>(Root(canvas), "slider", {0, 0}, horizontal ? Vec2(400, 40) : Vec2(40, 400));
    slider.direction = direction;
    return slider;
  }
};

TEST_F(ControlsTest, PressingAndDraggingSetsTheValueAlongTheSlider) {
  struct Case {
    SliderDirection direction;
    Vec2 press, drag;  // offsets from the slider's centre, pixels
    float atPress, atDrag;
  };
  // On 400 px of travel, a press 100 px left of centre is 100 / 400 = 0.25, and a drag to 150 px
  // right of it is 350 / 400 = 0.875; RightToLeft gives one minus each. The 10 px across has no
  // effect. The offsets of -500 and 999 lie beyond the ends and clamp, both to value 0: the bottom
  // of BottomToTop and the top of TopToBottom.
  const Case cases[] = {
      {SliderDirection::LeftToRight, {-100, 0}, {150, 10}, 0.25f, 0.875f},
      {SliderDirection::RightToLeft, {-100, 0}, {150, 10}, 0.75f, 0.125f},
      {SliderDirection::BottomToTop, {0, 100}, {0, -500}, 0.75f, 0.0f},
      {SliderDirection::TopToBottom, {0, 100}, {5, 999}, 0.25f, 0.0f},
  };
  Canvas& canvas = MakeCanvas();
  for (const Case& c : cases) {
    Slider& slider = MakeSlider(canvas, c.direction);
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Vec2 centre(540, 960);
    Down(centre + c.press);
    EXPECT_FLOAT_EQ(slider.Value(), c.atPress) << static_cast<int>(c.direction);
    Move(centre + c.drag);  // the knob follows at once, no drag threshold
    EXPECT_FLOAT_EQ(slider.Value(), c.atDrag) << static_cast<int>(c.direction);
    Up(centre + c.drag);
    // Holds because each press and each drag lands on a new value, starting from 0; a repeated
    // value would not be heard.
    EXPECT_EQ(heard.size(), 2u) << "one change at the press, one at the drag";
    // The next slider is made in the same place, so this one has to go before it can catch the
    // pointer.
    world.DestroyImmediate(slider.GetSceneObject());
  }
}

TEST_F(ControlsTest, SliderWithWholeNumbersRoundsAndShowsItsValueInFillAndHandle) {
  Canvas& canvas = MakeCanvas();
  Slider& slider = MakeSlider(canvas, SliderDirection::LeftToRight);
  auto& fill = world.CreateObject("fill", &slider.GetSceneObject()).AddComponent<LayoutRect>();
  auto& handle = world.CreateObject("handle", &slider.GetSceneObject()).AddComponent<LayoutRect>();
  // With no size delta the fill spans exactly its anchors, which lets the width check below read
  // the value in pixels.
  fill.SetSizeDelta({0, 0});
  slider.fillRect = fill;
  slider.handleRect = handle;
  slider.SetMaxValue(10);
  slider.SetWholeNumbers(true);
  int changes = 0;
  slider.onValueChanged.AddListener([&](float) { ++changes; });

  // 0.37 of the way along 0..10 is 3.7, which rounds to 4; the move to 0.42 gives 4.2, again 4.
  Down({540 - 200 + 0.37f * 400, 960});
  EXPECT_FLOAT_EQ(slider.Value(), 4);
  Move({540 - 200 + 0.42f * 400, 960});  // still rounds to 4: no change heard
  EXPECT_EQ(changes, 1);
  // Released at the middle, which would be 5: the value stays 4 because only a press or a drag
  // sets it.
  Up({540, 960});
  EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.4f);
  EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0.4f);
  auto corners = fill.GetWorldCorners();
  // 0.4 of the 400 px slider.
  EXPECT_NEAR(corners[2].x - corners[0].x, 160, 0.01f);

  slider.SetValue(42);
  EXPECT_FLOAT_EQ(slider.Value(), 10);
  slider.interactable = false;
  // 10 px from the left end would give 0.25, rounded to 0, so a slider that did react would show
  // it.
  Down({540 - 190, 960});
  EXPECT_FLOAT_EQ(slider.Value(), 10) << "a non-interactable slider ignores the pointer";
}

// ---------------------------------------------------------------------------------------------
// Safe area

TEST_F(ControlsTest, SafeAreaFitsThePanelAndRefitsAfterAChange) {
  // Anchors expected from these sizes: 132 / 2340 = 0.0564 at the bottom and (132 + 2076) / 2340 =
  // 0.9436 at the top, with the full width from 0 to 1.
  Screen::SetSize(1080, 2340);
  Screen::SetSafeArea({0, 132, 1080, 2076});
  Canvas& canvas = MakeCanvas();
  auto& object = world.CreateObject("safe", &Root(canvas));
  auto& rect = object.AddComponent<LayoutRect>();
  rect.SetSizeDelta({0, 0});
  // Awake fits the panel as the component is added, so the anchors are checked without running a
  // frame.
  object.AddComponent<SafeArea>();
  EXPECT_NEAR(rect.AnchorMin().x, 0, 1e-5f);
  EXPECT_NEAR(rect.AnchorMin().y, 0.0564f, 1e-4f);
  EXPECT_NEAR(rect.AnchorMax().x, 1, 1e-5f);
  EXPECT_NEAR(rect.AnchorMax().y, 0.9436f, 1e-4f);
  auto corners = rect.GetWorldCorners();
  EXPECT_NEAR(corners[0].y, 132, 0.01f);
  EXPECT_NEAR(corners[2].y, 132 + 2076, 0.01f);

  // A landscape turn: the new screen (and its full safe area) is fitted on the next frame.
  Screen::SetSize(2340, 1080);
  Screen::SetSafeArea({132, 0, 2076, 1080});
  // SafeArea's Update sees the changed screen in this frame and applies the new anchors.
  runner.RunFrames(1);
  EXPECT_NEAR(rect.AnchorMin().x, 132.0f / 2340, 1e-5f);
  EXPECT_NEAR(rect.AnchorMax().y, 1, 1e-5f);
  corners = rect.GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 132, 0.01f);
  EXPECT_NEAR(corners[2].x, 132 + 2076, 0.01f);
  EXPECT_NEAR(corners[2].y, 1080, 0.01f);
}

TEST_F(ControlsTest, SafeAreaKeepsTheOffsetsAsMargins) {
  // The safe area spans y 100 to 1820, so margins of 20 px put the corners at 120 and 1800.
  Screen::SetSafeArea({0, 100, 1080, 1720});
  Canvas& canvas = MakeCanvas();
  auto& object = world.CreateObject("safe", &Root(canvas));
  auto& rect = object.AddComponent<LayoutRect>();
  rect.SetSizeDelta({-40, -40});  // 20 px inside the safe area on every side
  object.AddComponent<SafeArea>();
  auto corners = rect.GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 20, 0.01f);
  EXPECT_NEAR(corners[0].y, 120, 0.01f);
  EXPECT_NEAR(corners[2].y, 1800, 0.01f);
}

}  // namespace
