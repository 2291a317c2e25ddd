// The recording hand: shown and moved only while Shift is held, picture by mouse buttons.
#include "game/ui/hand_cursor.h"

#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

using namespace engine;
using Wirra::HandCursor::HandCursor;

namespace {

class HandCursorTest : public ::testing::Test {
 protected:
  HandCursorTest() {
    // Half the reference resolution: one screen pixel is two canvas units.
    Screen::SetSize(540, 960);
    auto& canvasObject = world.CreateObject("Cursor Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    auto& handObject = world.CreateObject("Hand", &canvasObject);
    handObject.AddComponent<LayoutRect>().SetSizeDelta({120, 120});
    hand = &handObject.AddComponent<Image>();
    handObject.GetTransform().SetLocalPosition({7, 9, 3});
    auto& cursor = world.CreateObject("Hand Cursor").AddComponent<HandCursor>();
    cursor.SetCanvas(&canvas);
    cursor.SetHand(hand);
    cursor.SetPictures("hand_off", "hand_tap", "hand_swipe");
    runner.RunFrames(1);
  }
  ~HandCursorTest() override { Screen::SetSize(1080, 1920); }

  void Key(KeyCode key, bool down) { Input::Of(world).QueueKey(key, down); }
  void Button(int button, bool down) { Input::Of(world).QueueMouseButton(button, down, mouse); }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
  Image* hand = nullptr;
  Vec2 mouse{135, 240};
};

TEST_F(HandCursorTest, WithoutShiftTheHandIsHiddenAndStays) {
  Input::Of(world).QueueMouseMove(mouse);
  Button(0, true);
  runner.RunFrames(1);
  EXPECT_FALSE(hand->Enabled());
  EXPECT_EQ(hand->GetTransform().LocalPosition(), Vec3(7, 9, 3));
  EXPECT_EQ(hand->sprite, "");
}

TEST_F(HandCursorTest, WithShiftTheHandFollowsTheMouseShowingTheButtonsHeld) {
  struct Step {
    const char* name;
    KeyCode shift;
    bool primary, secondary;
    const char* picture;
  };
  const Step steps[] = {
      {"no button", KeyCode::LeftShift, false, false, "hand_off"},
      {"secondary", KeyCode::RightShift, false, true, "hand_tap"},
      {"both", KeyCode::LeftShift, true, true, "hand_swipe"},
      {"primary", KeyCode::RightShift, true, false, "hand_swipe"},
  };
  Input::Of(world).QueueMouseMove(mouse);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Key(s.shift, true);
    Button(0, s.primary);
    Button(1, s.secondary);
    runner.RunFrames(1);
    EXPECT_TRUE(hand->Enabled());
    EXPECT_EQ(hand->sprite, s.picture);
    // (135, 240) pixels of a 540 x 960 screen: a quarter across and up from the bottom-left,
    // which is (-270, -480) canvas units from the centre of the 1080 x 1920 canvas; z is kept.
    EXPECT_EQ(hand->GetTransform().LocalPosition(), Vec3(-270, -480, 3));
    Key(s.shift, false);
  }
  runner.RunFrames(1);
  EXPECT_FALSE(hand->Enabled()) << "releasing Shift hides the hand again";
}

}  // namespace
