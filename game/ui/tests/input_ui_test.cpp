// The in-game pointer area: one press at a time, the last tap position, and drags.
#include "game/ui/input_ui.h"

#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"

#include <gtest/gtest.h>

using namespace engine;
using Velmora::Main::InputUI;

namespace {

// Checks how an in-game area turns pointer events into presses, drags and a tap position. Some
// tests call the trigger's handlers directly for exact sequences; the two-finger test queues
// pointers in the engine's input and lets a frame deliver them. The area's callbacks append
// positions to three lists, while the tap position and pressed state are read from the area
// itself. A frame must run before the first event, because the area connects itself to its trigger
// then.
class InputUITest : public ::testing::Test {
 protected:
  InputUITest() {
    Screen::SetSize(1080, 1920);
    auto& canvasObject = world.CreateObject("In-game Screen");
    canvas = &canvasObject.AddComponent<Canvas>();
    auto& area = world.CreateObject("Input", &canvasObject);
    // The area fills the whole canvas, so a queued pointer lands on it wherever it is on the
    // screen.
    area.AddComponent<LayoutRect>().Stretch();
    area.AddComponent<Image>();
    trigger = &area.AddComponent<PointerTrigger>();
    input = &area.AddComponent<InputUI>();
    input->OnPointerDown = [this](const PointerEventData& e) { downs.push_back(e.position); };
    input->OnPointerUp = [this](const PointerEventData& e) { ups.push_back(e.position); };
    input->OnDrag = [this](const PointerEventData& e) { drags.push_back(e.position); };
    runner.RunFrames(1);  // the area wires itself on its first frame
  }

  static PointerEventData At(Vec2 position, Vec2 delta = Vec2(0)) {
    PointerEventData e;
    e.position = position;
    e.delta = delta;
    return e;
  }
  // Each event gets its own frame, so one phase is handled before the next is queued.
  void Pointer(int id, PointerPhase phase, Vec2 p) {
    Input::Of(world).QueuePointer({id, phase, p});
    runner.RunFrames(1);
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
  Canvas* canvas = nullptr;
  PointerTrigger* trigger = nullptr;
  InputUI* input = nullptr;
  std::vector<Vec2> downs, ups, drags;
};

TEST_F(InputUITest, ASecondDownOnlyMovesTheTapAndTheFirstUpEndsThePress) {
  EXPECT_EQ(input->Canvas(), canvas);
  EXPECT_EQ(input->TapPos(), Vec3(0));
  EXPECT_FALSE(input->IsPointerDown());

  PointerEventData first = At({100, 200}), second = At({300, 400});
  trigger->OnPointerDown(first);
  trigger->OnPointerDown(second);
  EXPECT_EQ(downs, std::vector<Vec2>{Vec2(100, 200)});
  EXPECT_EQ(input->TapPos(), Vec3(300, 400, 0));
  EXPECT_TRUE(input->IsPointerDown());

  // The up carries the second position although the first down began the press: whichever up comes
  // first ends it, and the next finds nothing to end.
  trigger->OnPointerUp(second);
  trigger->OnPointerUp(first);
  EXPECT_EQ(ups, std::vector<Vec2>{Vec2(300, 400)}) << "only the press-ending up is passed on";
  EXPECT_FALSE(input->IsPointerDown());

  trigger->OnPointerDown(first);
  EXPECT_EQ(downs.size(), 2u) << "a new press after the release is accepted";
}

TEST_F(InputUITest, DragsMoveTheTapOnlyWhenPressedAndReallyMoving) {
  struct Case {
    const char* name;
    bool pressed;
    float deltaPixels;
    bool dragCalled;
    bool tapMoves;
  };
  // A drag of 0.005 pixels is still passed to the callback but leaves the tap at (10, 10); one of
  // 2 pixels does both. After a release, neither happens.
  const Case cases[] = {
      {"sub-pixel jitter", true, 0.005f, true, false},
      {"two pixels", true, 2.0f, true, true},
      {"released", false, 2.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerEventData down = At({10, 10});
    trigger->OnPointerDown(down);
    if (!c.pressed) trigger->OnPointerUp(down);
    // The list is shared by the cases, so drags from the one before must not be counted.
    drags.clear();
    PointerEventData drag = At({500, 600}, {0, c.deltaPixels});
    trigger->OnDrag(drag);
    EXPECT_EQ(drags.size(), c.dragCalled ? 1u : 0u);
    EXPECT_EQ(input->TapPos(), c.tapMoves ? Vec3(500, 600, 0) : Vec3(10, 10, 0));
    // Ends the press so that the next case's down is accepted; in the released case it changes
    // nothing.
    trigger->OnPointerUp(down);
  }
}

TEST_F(InputUITest, TwoFingersOnTheScreen) {
  Pointer(100, PointerPhase::Down, {200, 300});
  Pointer(101, PointerPhase::Down, {800, 1500});
  EXPECT_EQ(downs, std::vector<Vec2>{Vec2(200, 300)});
  EXPECT_EQ(input->TapPos(), Vec3(800, 1500, 0));

  Pointer(101, PointerPhase::Up, {800, 1500});
  EXPECT_FALSE(input->IsPointerDown()) << "either finger's release ends the press";
  // The first finger is still on the screen and moves 100 pixels in all, yet its press has already
  // been ended by the other.
  Pointer(100, PointerPhase::Move, {260, 300});
  Pointer(100, PointerPhase::Move, {300, 300});
  EXPECT_TRUE(drags.empty()) << "the first finger drags while released";
  EXPECT_EQ(input->TapPos(), Vec3(800, 1500, 0));
  Pointer(100, PointerPhase::Up, {300, 300});
  EXPECT_EQ(ups.size(), 1u);

  // A fresh press that drags past the threshold moves the tap with it.
  Pointer(100, PointerPhase::Down, {500, 500});
  Pointer(100, PointerPhase::Move, {540, 500});
  Pointer(100, PointerPhase::Move, {560, 520});
  EXPECT_FALSE(drags.empty());
  EXPECT_EQ(input->TapPos(), Vec3(560, 520, 0));
}

TEST(InputUIWiringTest, AnAreaWithoutATriggerReportsIt) {
  HeadlessRunner runner;
  auto& area = runner.GetWorld().CreateObject("Input");
  area.AddComponent<InputUI>();
  // The capture starts before the frame in which the area looks for its trigger, so the message is
  // caught.
  LogCapture log;
  runner.RunFrames(1);
  EXPECT_TRUE(log.Contains("needs a PointerTrigger"));
}

}  // namespace
