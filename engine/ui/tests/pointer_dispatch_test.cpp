// Who gets the pointer: clicks need press and release on the same element, the topmost
// accepting element wins (siblings, children, canvases), panel groups and non-raycast graphics
// let it through, drags and hovering follow their rules, and game code can handle events itself.
#include "engine/ui/tests/ui_fixture.h"

#include "engine/core/log.h"

#include <gmock/gmock.h>

using namespace engine;
using namespace engine::testing_ui;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Canvas units from the centre to screen pixels on the 1080 x 1920 test screen (scale 1).
Vec2 Px(float x, float y) { return {540 + x, 960 + y}; }

class PointerDispatchTest : public UiFixture {
 protected:
  // The canvas is a reference and must be bound here. The base class is already built at this
  // point, so its MakeCanvas can be called.
  PointerDispatchTest() : canvas(MakeCanvas()) {}
  Canvas& canvas;
};

// ---------------------------------------------------------------------------------------------
// Clicks

TEST_F(PointerDispatchTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  struct Action {
    PointerPhase phase;
    char where;  // 'A', 'B' or '-' (empty screen)
  };
  // Each case plays its steps with one finger and then states how many clicks each button should
  // have received.
  struct Case {
    const char* name;
    std::vector<Action> steps;
    int clicksA, clicksB;
  };
  const Case cases[] = {
      {"press and release on A", {{PointerPhase::Down, 'A'}, {PointerPhase::Up, 'A'}}, 1, 0},
      {"press on A, release on B", {{PointerPhase::Down, 'A'}, {PointerPhase::Up, 'B'}}, 0, 0},
      {"press on B, release on A", {{PointerPhase::Down, 'B'}, {PointerPhase::Up, 'A'}}, 0, 0},
      {"press on A, wander off and back", {{PointerPhase::Down, 'A'}, {PointerPhase::Move, '-'}, {PointerPhase::Up, 'A'}}, 1, 0},
      {"press on empty screen, release on A", {{PointerPhase::Down, '-'}, {PointerPhase::Up, 'A'}}, 0, 0},
  };
  // In the wandering case the finger goes far beyond the drag threshold and still clicks, since
  // neither the button nor anything above it takes drags. A drag handler above the button would
  // cancel the press, as a later test shows.
  for (const Case& c : cases) {
    // New buttons for each case start both counts at zero.
    auto& a = Make<Button>(Root(canvas), "A", {-200, 0}, {150, 100});
    auto& b = Make<Button>(Root(canvas), "B", {200, 0}, {150, 100});
    ClickCounter countA(a), countB(b);
    for (const Action& step : c.steps) {
      // A covers -275 to -125 across and B 125 to 275, both within 50 of the centre line, so 600
      // up is clear of both.
      Vec2 p = step.where == 'A' ? Px(-200, 0) : step.where == 'B' ? Px(200, 0) : Px(0, 600);
      Step(kFinger, step.phase, p);
    }
    EXPECT_EQ(countA.clicks, c.clicksA) << c.name;
    EXPECT_EQ(countB.clicks, c.clicksB) << c.name;
    // Removed at once: buttons left behind would lie in the same places as those of the next case.
    world.DestroyImmediate(a.GetSceneObject());
    world.DestroyImmediate(b.GetSceneObject());
  }
}

TEST_F(PointerDispatchTest, PressAndReleaseInOneFrameClicksOnce) {
  auto& a = Make<Button>(Root(canvas), "A", {0, 0}, {150, 100});
  ClickCounter count(a);
  // Both events are queued before the single frame runs, so the press is never held across a
  // frame. Looking only at the state at the frame's end would miss it.
  Queue(kFinger, PointerPhase::Down, Px(0, 0));
  Queue(kFinger, PointerPhase::Up, Px(10, 0));
  runner.RunFrames(1);
  EXPECT_EQ(count.clicks, 1);
}

TEST_F(PointerDispatchTest, TwoFingersEachClickWhatTheyPressed) {
  auto& a = Make<Button>(Root(canvas), "A", {-200, 0}, {150, 100});
  auto& b = Make<Button>(Root(canvas), "B", {200, 0}, {150, 100});
  ClickCounter countA(a), countB(b);
  Down(Px(-200, 0), kFinger);
  Down(Px(200, 0), kFinger + 1);
  // The fingers lift in the opposite order to the presses. Each press has to be kept per pointer:
  // releasing the second must neither release A nor click it.
  Up(Px(200, 0), kFinger + 1);
  EXPECT_TRUE(a.IsPressed());
  Up(Px(-200, 0), kFinger);
  EXPECT_EQ(countA.clicks, 1);
  EXPECT_EQ(countB.clicks, 1);
}

TEST_F(PointerDispatchTest, MouseClicksWithThePrimaryButtonOnly) {
  auto& a = Make<Button>(Root(canvas), "A", {0, 0}, {150, 100});
  ClickCounter count(a);
  // The secondary button goes first, and its press and release must leave nothing behind. If it
  // clicked too, the count would be 2.
  for (int button : {1, 0}) {
    Input::Of(world).QueueMouseButton(button, true, Px(0, 0));
    Input::Of(world).QueueMouseButton(button, false, Px(0, 0));
    runner.RunFrames(1);
  }
  EXPECT_EQ(count.clicks, 1);
}

TEST_F(PointerDispatchTest, ButtonDestroyingItselfInItsClickIsSafe) {
  auto& a = Make<Button>(Root(canvas), "A", {0, 0}, {150, 100});
  // The count is kept outside the button so that it can be read after the button is gone.
  int clicks = 0;
  a.onClick.AddListener([&] {
    ++clicks;
    // This runs while the button is still inside its own click dispatch. Afterwards the reference
    // to it is dead, so nothing below uses it.
    world.DestroyImmediate(a.GetSceneObject());
  });
  Tap(Px(0, 0));
  Tap(Px(0, 0));
  // The extra frames give the destroyed object's memory time to be released, which would show up
  // any pointer to it that the event system still held.
  runner.RunFrames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerDispatchTest, NonInteractableButtonSwallowsThePointerWithoutClicking) {
  auto& below = Make<Button>(Root(canvas), "below", {0, 0}, {400, 400});
  auto& a = Make<Button>(Root(canvas), "A", {0, 0}, {150, 100});
  ClickCounter countBelow(below), countA(a);
  // The button was made later and lies above the larger one. Switched off, it must still catch the
  // tap rather than let it fall through to what is underneath.
  a.interactable = false;
  Tap(Px(0, 0));
  EXPECT_EQ(countA.clicks, 0);
  EXPECT_EQ(countBelow.clicks, 0);
  a.interactable = true;
  Tap(Px(0, 0));
  EXPECT_EQ(countA.clicks, 1);
}

// ---------------------------------------------------------------------------------------------
// The topmost element wins

TEST_F(PointerDispatchTest, LaterSiblingIsOnTopUntilTheOrderChanges) {
  // The first covers -150 to 150 across and the second -100 to 200. A tap at 20 hits both, and one
  // at 180 only the second.
  auto& first = Make<Button>(Root(canvas), "first", {0, 0}, {300, 300});
  auto& second = Make<Button>(Root(canvas), "second", {50, 0}, {300, 300});
  ClickCounter countFirst(first), countSecond(second);
  Tap(Px(20, 0));
  EXPECT_EQ(countSecond.clicks, 1);
  // Only the sibling order changes here, so the next tap must go by the current order and not by
  // that of creation.
  first.GetTransform().SetAsLastSibling();
  Tap(Px(20, 0));
  EXPECT_EQ(countFirst.clicks, 1);
  EXPECT_EQ(countSecond.clicks, 1);
  // Where only the lower one lies, it gets the pointer.
  Tap(Px(180, 0));
  EXPECT_EQ(countSecond.clicks, 2);
}

TEST_F(PointerDispatchTest, ChildIsAboveItsParentAndBubblesToTheFirstHandlerUp) {
  auto& card = Make<PointerTrigger>(Root(canvas), "card", {0, 0}, {600, 600});
  std::vector<std::string> journal;
  RecordAll(card, "card", journal);
  auto& button = Make<Button>(card.GetSceneObject(), "button", {0, 0}, {200, 100});
  ClickCounter count(button);
  // A decoration inside the button has no handler of its own: the button takes its events.
  auto& icon = Make<Image>(button.GetSceneObject(), "icon", {0, 0}, {50, 50});
  (void)icon;

  // The topmost hit is the icon. From there the search for a handler goes up through its parents
  // and ends at the first one that takes the press.
  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 1);
  // The finger's hovering reaches the card; the press and click stop at the button.
  EXPECT_THAT(journal, ElementsAre("card.enter", "card.exit"));
  journal.clear();
  // The card reaches 300 from the centre and the button only 100 by 50, so this point is on the
  // card alone. With nothing in between, it hears the whole sequence, the click after the release.
  Tap(Px(250, 250));
  EXPECT_THAT(journal, ElementsAre("card.enter", "card.down", "card.up", "card.click", "card.exit"));
}

TEST_F(PointerDispatchTest, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
  // The canvas with the higher order is made first, so a rule that let the newest canvas win would
  // fail the first tap.
  Canvas& popup = MakeCanvas("popup", 5);
  Canvas& hud = MakeCanvas("hud", 0);
  auto& onPopup = Make<Button>(Root(popup), "onPopup", {0, 0}, {300, 300});
  auto& onHud = Make<Button>(Root(hud), "onHud", {0, 0}, {300, 300});
  ClickCounter countPopup(onPopup), countHud(onHud);
  Tap(Px(0, 0));
  EXPECT_EQ(countPopup.clicks, 1);
  EXPECT_EQ(countHud.clicks, 0);

  // The field is changed on a live canvas, and the very next tap has to respect it.
  popup.sortingOrder = -1;
  Tap(Px(0, 0));
  EXPECT_EQ(countHud.clicks, 1);

  auto hits = EventSystem::Of(world).RaycastAll(Px(0, 0));
  // ASSERT stops the test here if the count is wrong, since the lines below index both hits. The
  // list runs from the topmost hit downwards.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object, &onHud.GetSceneObject());
  EXPECT_EQ(hits[1].object, &onPopup.GetSceneObject());
  EXPECT_EQ(hits[0].canvas, &hud);

  // One canvas is switched off through its object and the other through its component; either way
  // its elements must stop catching the pointer.
  popup.GetSceneObject().SetActive(false);
  hud.SetEnabled(false);
  EXPECT_FALSE(EventSystem::Of(world).IsPointerOverUI(Px(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// What lets the pointer through

TEST_F(PointerDispatchTest, PanelGroupBlocksWithItsGraphicsOrLetsThePointerThrough) {
  auto& below = Make<Button>(Root(canvas), "below", {0, 0}, {200, 200});
  ClickCounter count(below);
  // Made after the button, the dialog lies above it, and its full-screen image covers every point
  // that is tapped here.
  auto& dialog = world.CreateObject("dialog", &Root(canvas));
  dialog.AddComponent<LayoutRect>().Stretch();
  auto& group = dialog.AddComponent<PanelGroup>();
  auto& dim = Make<Image>(dialog, "dim", {0, 0}, {1080, 1920});
  (void)dim;

  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 0) << "the dialog's dim catches the tap";

  group.blocksRaycasts = false;
  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 1) << "a group that does not block lets the whole subtree pass";

  // A nested group that ignores its parents blocks again.
  auto& inner = dim.GetSceneObject().AddComponent<PanelGroup>();
  inner.ignoreParentGroups = true;
  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 1);

  // A disabled group has no say.
  inner.SetEnabled(false);
  // With the inner group disabled, the outer one, which lets the pointer through, decides for the
  // image again.
  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 2);
}

TEST_F(PointerDispatchTest, PanelGroupThatIsNotInteractableDisablesItsButtons) {
  auto& panel = world.CreateObject("panel", &Root(canvas));
  panel.AddComponent<LayoutRect>().Stretch();
  auto& group = panel.AddComponent<PanelGroup>();
  auto& button = Make<Button>(panel, "button", {0, 0}, {200, 200});
  ClickCounter count(button);
  group.interactable = false;
  // The button's own flag is untouched: its answer must take in the groups above it as well.
  EXPECT_FALSE(button.IsInteractable());
  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 0);
  group.interactable = true;
  Tap(Px(0, 0));
  EXPECT_EQ(count.clicks, 1);
}

TEST_F(PointerDispatchTest, GraphicsThatDoNotCatchThePointerAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(Image&)> make;
  };
  const Case cases[] = {
      {"raycastTarget off", [](Image& i) { i.raycastTarget = false; }},
      {"image disabled", [](Image& i) { i.SetEnabled(false); }},
      {"object inactive", [](Image& i) { i.GetSceneObject().SetActive(false); }},
      {"parent inactive", [&](Image& i) { i.GetSceneObject().Parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    // The button is made before the holder, so the overlay lies on top and would take the tap if
    // the change under test had no effect.
    auto& below = Make<Button>(Root(canvas), "below", {0, 0}, {200, 200});
    ClickCounter count(below);
    // The holder gives the overlay a parent that can be deactivated without switching off the
    // canvas, which would disable the button too.
    auto& holder = world.CreateObject("holder", &Root(canvas));
    holder.AddComponent<LayoutRect>().Stretch();
    auto& overlay = Make<Image>(holder, "overlay", {0, 0}, {1080, 1920});
    c.make(overlay);
    Tap(Px(0, 0));
    EXPECT_EQ(count.clicks, 1) << c.name;
    world.DestroyImmediate(below.GetSceneObject());
    world.DestroyImmediate(holder);
  }
}

// ---------------------------------------------------------------------------------------------
// Drags and hovering

TEST_F(PointerDispatchTest, DragBeginsPastTheThresholdAndEndsAtTheRelease) {
  auto& area = Make<PointerTrigger>(Root(canvas), "area", {0, 0}, {800, 800});
  std::vector<std::string> journal;
  RecordAll(area, "area", journal);
  std::vector<Vec2> deltas;
  // The journal keeps only names, so a second listener on the same trigger collects the movement
  // of each drag event.
  area.AddEntry(PointerEventType::Drag).callback.AddListener([&](const PointerEventData& e) { deltas.push_back(e.delta); });

  Down(Px(0, 0));
  Move(Px(4, 0));  // under the 10 px threshold
  Move(Px(30, 0));
  Move(Px(30, 5));
  Up(Px(30, 5));
  // A drag does not cost the element its click when the same object handles both: the release
  // still counts as a click, sent between the up and the end of the drag.
  EXPECT_THAT(journal, ElementsAre("area.enter", "area.down", "area.begin", "area.drag", "area.drag", "area.up",
                                   "area.click", "area.end", "area.exit"));
  // Each delta is measured from the previous pointer position, not from the press. The move to 30
  // therefore gives 30 - 4 = 26, although the move to 4 raised no drag event of its own.
  EXPECT_THAT(deltas, ElementsAre(Vec2(26, 0), Vec2(0, 5)));
}

TEST_F(PointerDispatchTest, DragTakenByAParentCancelsTheButtonsPress) {
  auto& list = Make<PointerTrigger>(Root(canvas), "list", {0, 0}, {800, 800});
  std::vector<std::string> journal;
  RecordAll(list, "list", journal);
  auto& button = Make<Button>(list.GetSceneObject(), "button", {0, 0}, {300, 100});
  ClickCounter count(button);

  Down(Px(0, 0));
  EXPECT_TRUE(button.IsPressed());
  // At 40 pixels the threshold is passed. The button takes no drags, so the drag goes to the list
  // above it and the button loses its press.
  Move(Px(0, 40));
  EXPECT_FALSE(button.IsPressed()) << "the button hears pointer-up when the drag starts";
  // The finger returns to where it pressed and lifts over the button, so only the cancelled press
  // can explain the missing click.
  Move(Px(0, 0));
  Up(Px(0, 0));
  EXPECT_EQ(count.clicks, 0);
  // The list takes over the drag but not the press: it gets no down, up or click.
  EXPECT_THAT(journal, ElementsAre("list.enter", "list.begin", "list.drag", "list.drag", "list.end", "list.exit"));
}

TEST_F(PointerDispatchTest, HoverEntersAndExitsOnlyWhatChanged) {
  // The parent spans 400 to either side and 200 up and down. The children cover -300 to -100 and
  // 100 to 300, leaving a gap at the centre that belongs to the parent alone.
  auto& parent = Make<PointerTrigger>(Root(canvas), "P", {0, 0}, {800, 400});
  auto& left = Make<PointerTrigger>(parent.GetSceneObject(), "L", {-200, 0}, {200, 200});
  auto& right = Make<PointerTrigger>(parent.GetSceneObject(), "R", {200, 0}, {200, 200});
  std::vector<std::string> journal;
  RecordAll(parent, "P", journal);
  RecordAll(left, "L", journal);
  RecordAll(right, "R", journal);

  // A mouse hovers without pressing, so each call gives one hover change and no clicks or drags.
  auto mouseTo = [&](Vec2 p) {
    Input::Of(world).QueueMouseMove(p);
    runner.RunFrames(1);
  };
  mouseTo(Px(-200, 0));
  mouseTo(Px(200, 0));
  mouseTo(Px(0, 0));
  mouseTo(Px(0, 900));
  // Going from L to R the pointer never leaves P, so P gets no exit and no second enter. When
  // several change at once, the innermost is told first.
  EXPECT_THAT(journal, ElementsAre("L.enter", "P.enter", "L.exit", "R.enter", "R.exit", "P.exit"));
}

// ---------------------------------------------------------------------------------------------
// Game code handling events itself

class TapArea : public Component, public IPointerDownHandler {
 public:
  std::vector<Vec2> taps;
  bool fail = false;
  void OnPointerDown(PointerEventData& data) override {
    // Throwing before the position is stored lets the test make the handler fail on demand.
    if (fail) throw std::runtime_error("tap handler broke");
    taps.push_back(data.position);
  }
};

TEST_F(PointerDispatchTest, OwnHandlerComponentReceivesPointerDownWithItsPosition) {
  auto& area = Make<Image>(Root(canvas), "input", {0, 0}, {1080, 1920});
  area.color.a = 0;  // invisible, still catches
  auto& handler = area.GetSceneObject().AddComponent<TapArea>();
  Tap(Px(100, -300));
  // Only a press, and from a second finger: the handler must be called for any pointer and without
  // waiting for a release.
  Down(Px(5, 5), kFinger + 1);
  EXPECT_THAT(handler.taps, ElementsAre(Px(100, -300), Px(5, 5)));

  // The image still catches the tap, but a disabled handler component must not be called.
  handler.SetEnabled(false);
  Tap(Px(0, 0));
  EXPECT_EQ(handler.taps.size(), 2u);

  handler.SetEnabled(true);
  handler.fail = true;
  LogCapture log;
  Tap(Px(0, 0));
  EXPECT_TRUE(log.Contains("tap handler broke"));
  // The test reaches this line only if the exception was caught during dispatch. The log must give
  // both its message and the callback that threw.
  EXPECT_TRUE(log.Contains("OnPointerDown"));
}

TEST_F(PointerDispatchTest, EmptyScreenReceivesNothing) {
  auto& a = Make<Button>(Root(canvas), "A", {0, 0}, {100, 100});
  ClickCounter count(a);
  Tap(Px(300, 300));
  EXPECT_EQ(count.clicks, 0);
  EXPECT_THAT(EventSystem::Of(world).RaycastAll(Px(300, 300)), IsEmpty());
  // The same button does catch a pointer at its centre, so the empty result above comes from the
  // position and not from a scene that never hits anything.
  EXPECT_TRUE(EventSystem::Of(world).IsPointerOverUI(Px(0, 0)));
}

}  // namespace
