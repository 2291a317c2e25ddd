// The awaitable click of a button, and the look a button shows for its state.
#include "engine/ui/tests/ui_fixture.h"

#include "engine/async/async.h"

using namespace engine;
using namespace engine::testing_ui;

namespace {

class ButtonTest : public UiFixture {
 protected:
  // The button is centred on the screen, so the taps at (540, 960) land in its middle.
  ButtonTest() : button(Make<Button>(Root(MakeCanvas()), "play", {0, 0}, {300, 120})) {}
  void TapButton() { Tap({540, 960}); }
  Button& button;
};

TEST_F(ButtonTest, OnClickAsyncFinishesInTheFrameOfTheNextClick) {
  Task<> wait = button.OnClickAsync();
  // Idle frames alone must not finish the wait.
  runner.RunFrames(3);
  EXPECT_FALSE(wait.IsCompleted());
  Down({540, 960});
  EXPECT_FALSE(wait.IsCompleted());
  Up({540, 960});  // one frame: the click in its input stage, the wait at its update timing
  EXPECT_TRUE(wait.IsSucceeded());
}

TEST_F(ButtonTest, OnClickAsyncDoesNotSeeEarlierClicksAndFinishesOnceForTwo) {
  int listenerClicks = 0;
  button.onClick.AddListener([&] { ++listenerClicks; });
  // This click comes before OnClickAsync is called; only the listener may count it.
  TapButton();
  Task<> wait = button.OnClickAsync();
  runner.RunFrames(2);
  EXPECT_FALSE(wait.IsCompleted()) << "the click before the call is not seen";

  int resumed = 0;
  auto awaitPlay = [&]() -> Task<> {  // named: the coroutine reads its captures from it
    co_await wait;
    ++resumed;
  };
  Task<> flow = awaitPlay();
  // The first tap finishes the wait and resumes the coroutine; the second must not resume it
  // again. With the tap before the call, the listener has heard three.
  TapButton();
  TapButton();
  EXPECT_TRUE(flow.IsSucceeded());
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(listenerClicks, 3) << "other listeners hear every click";
}

TEST_F(ButtonTest, ClickStreamDeliversUntilDisposedAndOutlivesTheButton) {
  int seen = 0;
  Disposable subscription = button.OnClickAsObservable().Subscribe([&](const Unit&) { ++seen; });
  TapButton();
  // Disposed between the two taps, so only the first is counted.
  subscription.Dispose();
  TapButton();
  EXPECT_EQ(seen, 1);
  // This subscription is still live when the button is destroyed. Disposing it afterwards must
  // work without the button, and destruction itself must not deliver a click.
  Disposable late = button.OnClickAsObservable().Subscribe([&](const Unit&) { ++seen; });
  world.DestroyImmediate(button.GetSceneObject());
  runner.RunFrames(3);  // the button's memory is gone now
  late.Dispose();
  EXPECT_EQ(seen, 1);
}

TEST_F(ButtonTest, OnClickAsyncIgnoresRemovedListenersAndNonInteractableClicks) {
  Task<> wait = button.OnClickAsync();
  // The wait still finishes at the click further down, so it must not depend on the listener list
  // that is emptied here.
  button.onClick.RemoveAllListeners();
  button.interactable = false;
  // A tap on a non-interactable button is no click, and it must leave the wait pending, neither
  // finished nor cancelled.
  TapButton();
  EXPECT_FALSE(wait.IsCompleted());
  button.interactable = true;
  button.Click();  // a programmatic click counts like the pointer's
  runner.RunFrames(1);
  EXPECT_TRUE(wait.IsSucceeded());
}

TEST_F(ButtonTest, OnClickAsyncEndsCancelled) {
  struct Case {
    const char* name;
    std::function<void(CancellationSource&)> before;  // before the call
    std::function<void(CancellationSource&)> during;  // while it waits
    int framesToCancel;
  };
  // The last field is the number of frames run before the wait must be cancelled: 0 for a token
  // cancelled before the call, 1 for one cancelled during the wait.
  const Case cases[] = {
      {"token already cancelled: at once", [](CancellationSource& s) { s.Cancel(); }, nullptr, 0},
      {"token cancelled while waiting: at the next frame", nullptr, [](CancellationSource& s) { s.Cancel(); }, 1},
  };
  for (const Case& c : cases) {
    CancellationSource source;
    if (c.before) c.before(source);
    Task<> wait = button.OnClickAsync(source.Token());
    if (c.during) {
      // Shows that the wait is really pending before the token is cancelled, so the cancellation
      // is what ends it.
      runner.RunFrames(1);
      EXPECT_FALSE(wait.IsCompleted()) << c.name;
      c.during(source);
    }
    runner.RunFrames(c.framesToCancel);
    EXPECT_TRUE(wait.IsCanceled()) << c.name;
    // The button itself still works, so this click would finish a wait that was still listening.
    TapButton();
    EXPECT_TRUE(wait.IsCanceled()) << c.name << ": a later click changes nothing";
  }
}

TEST_F(ButtonTest, OnClickAsyncEndsCancelledWhenTheButtonIsDestroyed) {
  // No token is passed: the destruction of the button alone has to end the wait, so that code
  // awaiting it is not left hanging.
  Task<> wait = button.OnClickAsync();
  world.Destroy(button.GetSceneObject());
  runner.RunFrames(2);
  EXPECT_TRUE(wait.IsCanceled());
}

TEST_F(ButtonTest, TintShowsPressedAndDisabledOnTheTargetGraphic) {
  Graphic& image = *button.GetSceneObject().GetComponent<Graphic>();
  EXPECT_EQ(button.targetGraphic.Get(), &image);
  Down({540, 960});
  EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
  EXPECT_EQ(image.Tint(), button.colors.pressedColor);
  Up({540, 960});
  // Normal, not Highlighted, so the release must also have ended the hover; CurrentState would
  // otherwise pick highlightedColor.
  EXPECT_EQ(image.Tint(), button.colors.normalColor);
  button.interactable = false;
  // Setting the flag sends no pointer event; the tint follows in this frame's LateUpdate.
  runner.RunFrames(1);
  EXPECT_EQ(image.Tint(), button.colors.disabledColor);
  EXPECT_EQ(image.color, Vec4(1.0f)) << "the authored colour is left alone";
}

}  // namespace
