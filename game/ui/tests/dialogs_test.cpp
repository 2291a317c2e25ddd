// The kit's dialogs and the curtain, as the scene authors them: which button gives which
// result, how cancellation ends a dialog, the paid and free panels, and the curtain's waits.
#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel_group.h"
#include "game/scenes/result_screens_builder.h"
#include "game/ui/tests/save_sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace Wirra::Game;

namespace {

// Drives the four dialogs and the curtain without a window, one simulated frame at a time. The
// fixture builds the five screens under one canvas, and Dialogs() gives the dialogs a common shape
// so that the same checks can loop over them. A test starts a task, steps the runner, presses a
// button or cancels a token, and steps again before it reads the task and the animator state. This
// template turns a dialog's own result type into an int, so that the table can hold one kind of
// task.
template <class R>
Task<int> AsInt(Task<R> dialog) {
  R result = co_await dialog;
  co_return static_cast<int>(result);
}

// Alpha is compared exactly, so a fade still at 0.99 does not count as visible. The screen must
// carry a PanelGroup, since the pointer is used unchecked.
bool Visible(const SceneObject& screen) {
  const auto* group = screen.GetComponent<PanelGroup>();
  return group->alpha == 1.0f && group->blocksRaycasts;
}

// This is not the opposite of Visible: a screen at alpha 0.5 is neither, so a test that expects
// one of the two also proves that the fade has finished.
bool Hidden(const SceneObject& screen) {
  const auto* group = screen.GetComponent<PanelGroup>();
  return group->alpha == 0.0f && !group->blocksRaycasts;
}

class DialogsTest : public ::testing::Test {
 protected:
  DialogsTest() {
    // A 540 x 960 window: half the reference resolution.
    Screen::SetSize(540, 960);
    // The build function captures the fixture to fill in its screen pointers, so those are valid
    // only once Instantiate has run.
    world.Instantiate(ObjectTemplate{"Screens", [this](World& w) -> SceneObject& {
                                       auto& canvas = w.CreateObject("Canvas");
                                       canvas.AddComponent<Canvas>();
                                       pause = &Velmora::Scenes::BuildPauseCanvas(w, canvas);
                                       settings = &Velmora::Scenes::BuildSettingsCanvas(w, canvas);
                                       slotFull = &Velmora::Scenes::BuildSlotFullCanvas(w, canvas);
                                       timeUp = &Velmora::Scenes::BuildTimeUpCanvas(w, canvas);
                                       transition = &Velmora::Scenes::BuildTransitionCanvas(w, canvas);
                                       return canvas;
                                     }});
    runner.RunFrames(1);
  }
  // The size is set through a static call and outlives the fixture, so it is put back for the
  // tests that run later in the same process.
  ~DialogsTest() override { Screen::SetSize(1080, 1920); }

  // A button's index must equal the integer value of the result it gives, because the tests
  // compare the two directly. Index 0 is the close button, which is also the result that
  // cancellation must give.
  struct Dialog {
    std::string name;
    std::function<Task<int>(CancellationToken)> show;
    Animator* animator;
    std::vector<Button*> buttons;  // the button of result 0, result 1, ...
  };
  // The show functions capture the fixture and must not outlive it. Settings is shown with its
  // home button, since result 1 could not be pressed otherwise. Slots full takes the paid form and
  // time up the free one, so the shared tests pass through both.
  std::vector<Dialog> Dialogs() {
    return {
        {"pause",
         [this](CancellationToken ct) { return AsInt(pause->ShowAsync(ct)); },
         pause->_animator.Get(),
         {pause->_closeButton.Get(), pause->_resuumeButton.Get(), pause->_quitButton.Get(),
          pause->_settingsButton.Get()}},
        {"settings",
         [this](CancellationToken ct) { return AsInt(settings->ShowAsync(true, ct)); },
         settings->_animator.Get(),
         {settings->_closeButton.Get(), settings->_homeButton.Get()}},
        {"slots full",
         [this](CancellationToken ct) { return AsInt(slotFull->ShowAsync(150, false, ct)); },
         slotFull->_animator.Get(),
         {slotFull->_closeButton.Get(), slotFull->_keepPlayingButton.Get()}},
        {"time up",
         [this](CancellationToken ct) { return AsInt(timeUp->ShowAsync(0, true, ct)); },
         timeUp->_animator.Get(),
         {timeUp->_closeButton.Get(), timeUp->_keepPlayingButton.Get()}},
    };
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
  // Members are made in the order they are declared, so the sandbox is in place before the
  // constructor body builds the settings screen.
  Velmora::Testing::SaveSandbox save;  // the settings' switches live in the preferences
  PauseCanvas* pause = nullptr;
  SettingsCanvas* settings = nullptr;
  SlotFullCanvas* slotFull = nullptr;
  TimeUpCanvas* timeUp = nullptr;
  TransitionCanvas* transition = nullptr;
};

TEST_F(DialogsTest, EveryBuiltScreenHasItsFieldsRestsHiddenAndShowsOnScreen) {
  struct Built {
    const char* name;
    Animator* animator;
    // Each entry records whether one reference was set when the table was built, and its position
    // is the field number in a failure message.
    std::vector<bool> fieldsSet;
  };
  const Built screens[] = {
      {"pause", pause->_animator.Get(), {!!pause->_closeButton, !!pause->_resuumeButton, !!pause->_quitButton}},
      {"settings",
       settings->_animator.Get(),
       {!!settings->_closeButton, !!settings->_hapticButton, !!settings->_soundButton, !!settings->_homeButton}},
      {"slots full",
       slotFull->_animator.Get(),
       {!!slotFull->_paid, !!slotFull->_free, !!slotFull->_keepPlayingButton, !!slotFull->_closeButton,
        !!slotFull->_keepPlayingCost}},
      {"time up",
       timeUp->_animator.Get(),
       {!!timeUp->_paid, !!timeUp->_free, !!timeUp->_keepPlayingButton, !!timeUp->_closeButton,
        !!timeUp->_keepPlayingCost}},
      {"transition", transition->_animator.Get(), {}},
  };
  for (const Built& s : screens) {
    SCOPED_TRACE(s.name);
    // This stops the test instead of only noting a failure, because the animator is used right
    // below.
    ASSERT_NE(s.animator, nullptr);
    for (size_t i = 0; i < s.fieldsSet.size(); ++i) EXPECT_TRUE(s.fieldsSet[i]) << "field " << i;
    SceneObject& root = s.animator->GetSceneObject();
    EXPECT_TRUE(Hidden(root)) << "nothing shows, or catches the pointer, before Show";
    // The state is played straight on the animator and not through ShowAsync, so the check covers
    // the authored animation apart from the dialog's logic.
    s.animator->Play("Show");
    // Twelve frames have to cover the whole state, since Visible accepts nothing but its end
    // values.
    runner.RunFrames(12);
    EXPECT_TRUE(Visible(root));
    // Everything the screen lays out fits a 540 x 960 window.
    for (LayoutRect* rect : root.GetComponentsInChildren<LayoutRect>(false)) {
      // Half a pixel of slack on each side absorbs rounding: a corner at x = 540.3 passes, one at
      // 541 fails.
      for (const Vec3& corner : rect->GetWorldCorners()) {
        EXPECT_GE(corner.x, -0.5f) << rect->GetSceneObject().Name();
        EXPECT_LE(corner.x, 540.5f) << rect->GetSceneObject().Name();
        EXPECT_GE(corner.y, -0.5f) << rect->GetSceneObject().Name();
        EXPECT_LE(corner.y, 960.5f) << rect->GetSceneObject().Name();
      }
    }
    s.animator->Play("Hide");
    runner.RunFrames(12);
    EXPECT_TRUE(Hidden(root));
  }
}

TEST_F(DialogsTest, EachButtonEndsItsDialogWithItsResultAndLaterPressesChangeNothing) {
  for (Dialog& d : Dialogs()) {
    for (size_t pressed = 0; pressed < d.buttons.size(); ++pressed) {
      SCOPED_TRACE(d.name + ", button " + std::to_string(pressed));
      Task<int> dialog = d.show(CancellationToken());
      runner.RunFrames(2);
      EXPECT_EQ(d.animator->GetCurrentStateInfo().name, "Show");
      // The dialog must still be waiting here, or the result read below would say nothing about
      // the button.
      EXPECT_FALSE(dialog.IsCompleted());
      d.buttons[pressed]->Click();
      runner.RunFrames(1);
      // The result is read only after the task is known to have succeeded, and a failure here ends
      // the test.
      ASSERT_TRUE(dialog.IsSucceeded());
      EXPECT_EQ(dialog.Result(), static_cast<int>(pressed));
      EXPECT_EQ(d.animator->GetCurrentStateInfo().name, "Hide");
      // Kept so that the check after the second press can tell a Hide that runs on from one that
      // was started again.
      float hideTime = d.animator->GetCurrentStateInfo().normalizedTime;

      // The remainder wraps round to pick a different button: after pause's button 3 comes 0, and
      // in a two-button dialog 1 is followed by 0.
      d.buttons[(pressed + 1) % d.buttons.size()]->Click();
      runner.RunFrames(2);
      EXPECT_EQ(dialog.Result(), static_cast<int>(pressed));
      EXPECT_EQ(d.animator->GetCurrentStateInfo().name, "Hide");
      EXPECT_GT(d.animator->GetCurrentStateInfo().normalizedTime, hideTime) << "Hide is not played again";
      // The same screen is shown again in the next round, so Hide gets time to finish: 13 frames
      // in all since the first press, against the 12 that the test above allows it.
      runner.RunFrames(10);
    }
  }
}

TEST_F(DialogsTest, CancellationBeforeOrDuringTheWaitHidesAndEndsAsClose) {
  for (Dialog& d : Dialogs()) {
    for (bool cancelFirst : {true, false}) {
      SCOPED_TRACE(d.name + (cancelFirst ? ", cancelled before the call" : ", cancelled while waiting"));
      CancellationSource source;
      if (cancelFirst) source.Cancel();
      Task<int> dialog = d.show(source.Token());
      // A call cancelled beforehand gets the same two frames and must be over by the end of them,
      // with no button pressed.
      runner.RunFrames(2);
      if (!cancelFirst) {
        EXPECT_FALSE(dialog.IsCompleted());
        source.Cancel();
        runner.RunFrames(1);
      }
      // A cancelled dialog ends as succeeded, unlike the curtain, whose task ends as cancelled
      // when its wait is cut short.
      ASSERT_TRUE(dialog.IsSucceeded()) << "no cancellation error reaches the caller";
      // Result 0 is what the close button gives, so a caller cannot tell the two apart from the
      // result.
      EXPECT_EQ(dialog.Result(), 0);
      EXPECT_EQ(d.animator->GetCurrentStateInfo().name, "Hide");
      runner.RunFrames(10);
    }
  }
}

TEST_F(DialogsTest, KeepPlayingDialogsShowThePaidOrTheFreePanel) {
  // No frame runs between this call and the checks below, so the panels and the price must be set
  // before ShowAsync first waits.
  Task<SlotFullCanvas::Result> slots = slotFull->ShowAsync(150, false, CancellationToken());
  EXPECT_TRUE(slotFull->_paid->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(slotFull->_free->GetSceneObject().ActiveSelf());
  EXPECT_EQ(slotFull->_keepPlayingCost->GetText(), "150");
  runner.RunFrames(2);
  slotFull->_keepPlayingButton->Click();
  runner.RunFrames(1);
  EXPECT_EQ(slots.Result(), SlotFullCanvas::Result::KeepPlaying);

  // A marker value: had the free form written its price of 0, the text would no longer read 99.
  timeUp->_keepPlayingCost->SetText("99");
  Task<TimeUpCanvas::Result> free = timeUp->ShowAsync(0, true, CancellationToken());
  EXPECT_FALSE(timeUp->_paid->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(timeUp->_free->GetSceneObject().ActiveSelf());
  EXPECT_EQ(timeUp->_keepPlayingCost->GetText(), "99") << "the free panel leaves the price alone";
  runner.RunFrames(2);
  timeUp->_closeButton->Click();
  // Ten frames, not one, because this dialog is shown again below and its Hide should be over by
  // then.
  runner.RunFrames(10);
  EXPECT_EQ(free.Result(), TimeUpCanvas::Result::Close);

  // The same screen goes from free to paid, so each call has to switch one panel off as well as
  // the other on.
  Task<TimeUpCanvas::Result> paid = timeUp->ShowAsync(75, false, CancellationToken());
  EXPECT_TRUE(timeUp->_paid->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(timeUp->_free->GetSceneObject().ActiveSelf());
  EXPECT_EQ(timeUp->_keepPlayingCost->GetText(), "75");
}

TEST_F(DialogsTest, SettingsWithoutHomeOffersOnlyClose) {
  Task<SettingsCanvas::Result> dialog = settings->ShowAsync(false, CancellationToken());
  EXPECT_FALSE(settings->_homeButton->GetSceneObject().ActiveSelf());
  runner.RunFrames(2);
  // None of these three presses may end the dialog: the home button is inactive, and the other two
  // belong to settings that can be changed while it stays open.
  settings->_homeButton->Click();
  settings->_hapticButton->Click();
  settings->_soundButton->Click();
  runner.RunFrames(2);
  EXPECT_FALSE(dialog.IsCompleted());
  settings->_closeButton->Click();
  runner.RunFrames(1);
  EXPECT_EQ(dialog.Result(), SettingsCanvas::Result::Close);
  runner.RunFrames(10);

  // The earlier call left the home button off, so this one has to turn it on again and not just
  // leave it as it was.
  Task<SettingsCanvas::Result> withHome = settings->ShowAsync(true, CancellationToken());
  EXPECT_TRUE(settings->_homeButton->GetSceneObject().ActiveSelf());
  runner.RunFrames(2);
  settings->_homeButton->Click();
  runner.RunFrames(1);
  EXPECT_EQ(withHome.Result(), SettingsCanvas::Result::Home);
}

class TransitionTest : public DialogsTest {
 protected:
  // Steps until the task completes, checking that it never ends before the state has played
  // through and ends at the first check after it has.
  void RunUntilDone(const Task<>& task, const char* state) {
    // Holds what the frame before showed. If the state stands at 0.9 and then at 1.02, the second
    // frame sets this, and the task must be complete on the frame after that.
    bool playedThrough = false;
    // The limit of 60 frames keeps a task that never completes from hanging the test; the check
    // after the loop then fails.
    for (int frame = 0; frame < 60 && !task.IsCompleted(); ++frame) {
      runner.RunFrames(1);
      AnimatorStateInfo info = transition->_animator->GetCurrentStateInfo();
      EXPECT_EQ(info.name, state);
      // Leaving before the update matters: playedThrough then still describes the frame before
      // completion, so a task that ends early is caught below.
      if (task.IsCompleted()) break;
      EXPECT_FALSE(playedThrough) << "still waiting a frame after the state played through";
      playedThrough = info.normalizedTime >= 1.0f;
    }
    // A failure here leaves only this helper, and the test that called it carries on.
    ASSERT_TRUE(task.IsSucceeded());
    EXPECT_TRUE(playedThrough);
  }
  SceneObject& Curtain() { return transition->GetSceneObject(); }
};

TEST_F(TransitionTest, ShowClosesAndHideOpensCompletingWhenTheirStatesHavePlayedThrough) {
  Task<> closing = transition->ShowAsync(CancellationToken());
  EXPECT_TRUE(Curtain().GetComponent<PanelGroup>()->blocksRaycasts) << "the pointer is held from the start of closing";
  RunUntilDone(closing, "Show");
  EXPECT_TRUE(Visible(Curtain()));

  Task<> opening = transition->HideAsync(CancellationToken());
  // Three frames into Hide the curtain is partly open, and the pointer must stay held until the
  // state has played through.
  runner.RunFrames(3);
  EXPECT_TRUE(Curtain().GetComponent<PanelGroup>()->blocksRaycasts) << "a half-open curtain still holds the pointer";
  RunUntilDone(opening, "Hide");
  EXPECT_TRUE(Hidden(Curtain()));
}

TEST_F(TransitionTest, AnAlreadyCancelledTokenReturnsAtOnceAndLeavesTheCurtainAlone) {
  // The curtain is closed first, so that a Hide played by mistake would show.
  RunUntilDone(transition->ShowAsync(CancellationToken()), "Show");
  float closedTime = transition->_animator->GetCurrentStateInfo().normalizedTime;
  CancellationSource source;
  source.Cancel();
  Task<> opening = transition->HideAsync(source.Token());
  // No frame has run since the call, so the task must be complete on return, and as succeeded, not
  // cancelled.
  EXPECT_TRUE(opening.IsSucceeded());
  EXPECT_EQ(transition->_animator->GetCurrentStateInfo().name, "Show");
  // Exact equality is fair because no frame ran between the two readings.
  EXPECT_EQ(transition->_animator->GetCurrentStateInfo().normalizedTime, closedTime);
  // More frames than Hide needs, so one that started late would have opened the curtain by now.
  runner.RunFrames(15);
  EXPECT_TRUE(Visible(Curtain())) << "the curtain stays closed";
}

TEST_F(TransitionTest, CancellingDuringTheWaitEndsCancelledWhileTheCurtainGoesOn) {
  CancellationSource source;
  Task<> closing = transition->ShowAsync(source.Token());
  // Three frames put the cancellation in the middle of the closing.
  runner.RunFrames(3);
  source.Cancel();
  runner.RunFrames(1);
  EXPECT_TRUE(closing.IsCanceled());
  // Cancelling ends only the wait. The animator plays on to its end, so the curtain never stops
  // half closed.
  runner.RunFrames(15);
  EXPECT_EQ(transition->_animator->GetCurrentStateInfo().name, "Show");
  EXPECT_TRUE(Visible(Curtain()));
}

}  // namespace
