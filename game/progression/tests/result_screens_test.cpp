// The screens that end a level and the present progress, as the scene authors them: the star
// reveal and when continue wakes, the failed screen, the present blocks and the bar, and the
// complete screen's present form.
#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel_group.h"
#include "game/scenes/result_screens_builder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using namespace Wirra::Game;

namespace {

constexpr double kStep = HeadlessRunner::kStep;
// Waits resume at a frame's update, so a wait of t seconds shows up to two frames late.
constexpr double kSlack = 2 * kStep + 1e-6;

// Needs full alpha and blocked raycasts together, so a screen still fading in does not count as
// visible.
bool Visible(const SceneObject& screen) {
  const auto* group = screen.GetComponent<PanelGroup>();
  return group->alpha == 1.0f && group->blocksRaycasts;
}

// Puts the complete, fail and present screens on one canvas in a headless world. The tests read
// the state of the animators, labels and buttons directly and advance time frame by frame.
class ResultScreensTest : public ::testing::Test {
 protected:
  ResultScreensTest() {
    // The corner checks of the first test rely on this size.
    Screen::SetSize(540, 960);
    world.Instantiate(ObjectTemplate{"Screens", [this](World& w) -> SceneObject& {
                                       auto& canvas = w.CreateObject("Canvas");
                                       canvas.AddComponent<Canvas>();
                                       complete = &Velmora::Scenes::BuildCompleteCanvas(w, canvas);
                                       fail = &Velmora::Scenes::BuildFailCanvas(w, canvas);
                                       present = &Velmora::Scenes::BuildPresentCanvas(w, canvas);
                                       return canvas;
                                     }});
    runner.RunFrames(1);
  }
  // The screen size is global, so it is put back for the tests that follow in the same process.
  ~ResultScreensTest() override { Screen::SetSize(1080, 1920); }

  // Simulated time, counted in frames, so the timing checks do not depend on the speed of the
  // machine.
  double Now() const { return static_cast<double>(world.FrameCount()) * kStep; }
  std::string StarState(int i) const {
    return complete->_stars[static_cast<size_t>(i)]->_animator->GetCurrentStateInfo().name;
  }
  // Normalised time reaches 1 when the state has played through once.
  float StarTime(int i) const {
    return complete->_stars[static_cast<size_t>(i)]->_animator->GetCurrentStateInfo().normalizedTime;
  }
  Button& Continue() const { return *complete->_continueButton; }
  PresentProgressBarUI& Bar() const { return *complete->presentProgressBarUI; }

  // Steps until continue can be pressed, pressing it every frame before (which must do nothing);
  // returns the time it woke.
  double RunUntilContinueWakes(const Task<>& screen, double started) {
    // The limit of 200 frames turns a button that stays dead into a failed check below instead of
    // an endless loop.
    for (int frame = 0; frame < 200 && !Continue().IsInteractable(); ++frame) {
      Continue().Click();
      runner.RunFrames(1);
      EXPECT_FALSE(screen.IsCompleted()) << "continue was pressable before its time";
    }
    EXPECT_TRUE(Continue().IsInteractable());
    return Now() - started;
  }

  // The order of declaration matters: world is taken from runner, so runner has to be built first.
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  CompleteCanvas* complete = nullptr;
  FailCanvas* fail = nullptr;
  PresentCanvas* present = nullptr;
};

// Checks the authored wiring of all three screens in one pass: the fields are set, each screen
// starts hidden, and once shown it fits the window.
TEST_F(ResultScreensTest, EveryBuiltScreenHasItsFieldsAndShowsOnScreen) {
  // The fields have different types, so each is reduced to a bool that says whether it is set; the
  // index in a failure message is the position in the list.
  struct Built {
    const char* name;
    Animator* animator;
    std::vector<bool> fieldsSet;
  };
  const Built screens[] = {
      {"complete",
       complete->_animator.Get(),
       {!!complete->_continueButton, !!complete->_stars[0], !!complete->_stars[1], !!complete->_stars[2],
        !!complete->_rewardText, !!complete->presentProgressBarUI, !!complete->presentProgressBarUI->_progressText,
        !!complete->presentProgressBarUI->_maskImage, !!complete->_stars[0]->_animator,
        !!complete->_stars[1]->_animator, !!complete->_stars[2]->_animator}},
      {"fail", fail->_animator.Get(), {!!fail->_continueButton}},
      {"present", present->_animator.Get(), {!!present->_claimButton, !!present->_icon, !!present->_amount}},
  };
  for (const Built& s : screens) {
    SCOPED_TRACE(s.name);
    // An assertion rather than an expectation, because the lines below dereference the animator.
    ASSERT_NE(s.animator, nullptr);
    for (size_t i = 0; i < s.fieldsSet.size(); ++i) EXPECT_TRUE(s.fieldsSet[i]) << "field " << i;
    SceneObject& root = s.animator->GetSceneObject();
    EXPECT_EQ(root.GetComponent<PanelGroup>()->alpha, 0.0f);
    EXPECT_FALSE(root.GetComponent<PanelGroup>()->blocksRaycasts);
    s.animator->Play("Show");
    // Gives the Show animation time to reach full alpha, which Visible compares exactly.
    runner.RunFrames(12);
    EXPECT_TRUE(Visible(root));
    for (LayoutRect* rect : root.GetComponentsInChildren<LayoutRect>(false)) {
      for (const Vec3& corner : rect->GetWorldCorners()) {
        // Half a pixel of tolerance on each side absorbs rounding in the layout.
        EXPECT_TRUE(corner.x >= -0.5f && corner.x <= 540.5f && corner.y >= -0.5f && corner.y <= 960.5f)
            << rect->GetSceneObject().Name() << " leaves a 540 x 960 window";
      }
    }
  }
  // The bar is drawn through the fill amount, so the image has to be of the filled type and fill
  // sideways.
  EXPECT_EQ(complete->presentProgressBarUI->_maskImage->type, ImageType::Filled);
  EXPECT_EQ(complete->presentProgressBarUI->_maskImage->fillMethod, FillMethod::Horizontal);
}

// Times the whole reveal: the first star at 0.7 s, each further star 50 ms after the one before
// has played through, and continue 250 ms after the last.
TEST_F(ResultScreensTest, CompleteScreenRevealsTheStarsInTurnAndWakesContinueAfterThem) {
  double started = Now();
  Task<> screen = complete->ShowAsync(20, 3, CancellationToken());
  EXPECT_EQ(complete->_rewardText->GetText(), "+20");
  EXPECT_FALSE(Bar().GetSceneObject().ActiveSelf()) << "this form shows no present bar";
  EXPECT_EQ(complete->_animator->GetCurrentStateInfo().name, "Show");

  // Empty until the event is seen, so a star that was never revealed is told apart from one
  // revealed at time zero.
  std::optional<double> start[3], done[3];
  for (int frame = 0; frame < 200 && !Continue().IsInteractable(); ++frame) {
    // Pressed on every frame of the reveal: a press before the button wakes must be ignored and
    // not remembered.
    Continue().Click();
    runner.RunFrames(1);
    ASSERT_FALSE(screen.IsCompleted()) << "continue was pressable during the reveal";
    for (int i = 0; i < 3; ++i) {
      // Only the first frame in which the state is seen is recorded; later frames leave the time
      // alone.
      if (!start[i] && StarState(i) == "Show") start[i] = Now() - started;
      if (start[i] && !done[i] && StarTime(i) >= 1.0f) done[i] = Now() - started;
    }
  }
  double woke = Now() - started;
  // Checked before the values are read, since dereferencing an empty optional is undefined.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(start[i] && done[i]) << "star " << i;
  EXPECT_GE(*start[0], 0.7 - 1e-6);
  EXPECT_LE(*start[0], 0.7 + kSlack);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("star " + std::to_string(i + 2));
    // Measured from the end of the previous star, not from its start, so the length of the
    // animation does not enter the figure.
    EXPECT_GE(*start[i + 1] - *done[i], 0.05 - 1e-6) << "the next star waits for the previous one and 50 ms";
    EXPECT_LE(*start[i + 1] - *done[i], 0.05 + kSlack);
  }
  EXPECT_GE(woke - *done[2], 0.25 - 1e-6) << "50 ms after the last star, then 200 ms";
  EXPECT_LE(woke - *done[2], 0.25 + kSlack);
  for (auto& star : complete->_stars)
    EXPECT_EQ(star->GetSceneObject().Child(1).GetTransform().LocalScale(), Vec3(1)) << "the gold star has popped in";

  // The same button that ignored the earlier presses now ends the screen with a single one.
  Continue().Click();
  runner.RunFrames(1);
  EXPECT_TRUE(screen.IsSucceeded());
  EXPECT_EQ(complete->_animator->GetCurrentStateInfo().name, "Hide");
}

// Runs four showings on the same screen, so each case also checks that the stars of the one before
// are gone.
TEST_F(ResultScreensTest, OnlyTheEarnedStarsAreRevealedAndEachShowingStartsFromNone) {
  struct Case {
    int starRate;
    int revealed;
  };
  // 4 is more than the screen has: the three there are shown, nothing is read past them.
  for (const Case c : {Case{2, 2}, Case{0, 0}, Case{1, 1}, Case{4, 3}}) {
    SCOPED_TRACE("star rate " + std::to_string(c.starRate));
    double started = Now();
    Task<> screen = complete->ShowAsync(5, c.starRate, CancellationToken());
    // Checked without running a frame: the call itself puts all three stars back to hidden,
    // including those the previous case revealed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StarState(i), "Hide");
    double woke = RunUntilContinueWakes(screen, started);
    // With no star to reveal only the fixed waits remain: 0.7 s before the first star and the
    // final 0.2 s make 0.9 s.
    if (c.starRate == 0) {
      EXPECT_GE(woke, 0.9 - 1e-6);
      EXPECT_LE(woke, 0.9 + kSlack);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StarState(i), i < c.revealed ? "Show" : "Hide") << "star " << i;
    Continue().Click();
    // Lets the hide animation run before the next case shows the screen again.
    runner.RunFrames(10);
    EXPECT_TRUE(screen.IsSucceeded());
  }
}

// Covers two ways to cut a reveal short: cancelling the token, and destroying the screen while its
// task is waiting.
TEST_F(ResultScreensTest, CompleteScreenEndsCancelledWhenCutShortOrTornDown) {
  CancellationSource source;
  Task<> screen = complete->ShowAsync(20, 3, source.Token());
  runner.RunFrames(24);
  // The first star has to be in its reveal already, so that the cancellation falls in the middle
  // of the sequence.
  EXPECT_EQ(StarState(0), "Show");
  source.Cancel();
  runner.RunFrames(1);
  EXPECT_TRUE(screen.IsCanceled());
  // More frames than are needed to cancel, to show that nothing left over wakes the button or
  // starts the second star.
  runner.RunFrames(30);
  EXPECT_FALSE(Continue().interactable) << "a cut-short reveal leaves continue dead";
  EXPECT_EQ(StarState(1), "Hide");

  // This call gets a token that is never cancelled, so only the destruction of the screen can end
  // it.
  Task<> orphan = complete->ShowAsync(20, 3, CancellationToken());
  runner.RunFrames(5);
  world.Destroy(complete->GetSceneObject());
  runner.RunFrames(40);
  EXPECT_TRUE(orphan.IsCanceled()) << "the reveal does not go on on a destroyed screen";
}

// Unlike the complete screen this one has no reveal to wait for: continue can be pressed one frame
// after the call.
TEST_F(ResultScreensTest, FailedScreenCompletesOnTheFirstPressOfContinue) {
  Task<> screen = fail->ShowAsync(CancellationToken());
  runner.RunFrames(1);
  EXPECT_EQ(fail->_animator->GetCurrentStateInfo().name, "Show");
  EXPECT_TRUE(fail->_continueButton->IsInteractable());
  fail->_continueButton->Click();
  runner.RunFrames(1);
  EXPECT_TRUE(screen.IsSucceeded());
  EXPECT_EQ(fail->_animator->GetCurrentStateInfo().name, "Hide");
}

// Each case builds the progress with one value, applies the moves in order and compares the state
// after the last one. The distance is 5 throughout.
TEST(PresentProgressTest, PlacesTheValueInItsBlockAndRatesTheFillBeforeAndAfter) {
  // The value given to the constructor is the old value of the first move; with several moves,
  // only the last two values matter for the result.
  struct Case {
    int built;
    std::vector<int> moves;
    int minimum, maximum, oldValue;
    float oldRate;
    int value;
    float rate;
  };
  const Case cases[] = {
      {0, {5}, 0, 5, 0, 0.0f, 5, 1.0f},  // a multiple of the distance ends its block
      {0, {10}, 5, 10, 0, -1.0f, 10, 1.0f},
      {0, {11}, 10, 15, 0, -2.0f, 11, 0.2f},
      {0, {0}, 0, 5, 0, 0.0f, 0, 0.0f},    // nothing completed yet
      {3, {7}, 5, 10, 3, -0.4f, 7, 0.4f},  // the old value belongs to the block before
      {3, {4}, 0, 5, 3, 0.6f, 4, 0.8f},    // from the completed level to the next
      {4, {5}, 0, 5, 4, 0.8f, 5, 1.0f},    // a present is due
      {5, {6}, 5, 10, 5, 0.0f, 6, 0.2f},
      {3, {7, 8}, 5, 10, 7, 0.4f, 8, 0.6f},  // the old value is the one before the last move
      {2, {-3}, 0, 5, 2, 0.4f, 0, 0.0f},     // held inside its block
  };
  // For 3 moved to 7, (7 - 1) / 5 is 1, so the block is 5..10. The rate is (7 - 5) / 5 = 0.4 and
  // the old rate (3 - 5) / 5 = -0.4. For -3, -4 / 5 truncates to 0, so the block is 0..5 and the
  // value is held at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE("built with " + std::to_string(c.built) + ", moved to " + std::to_string(c.moves.back()));
    PresentProgress progress(5, c.built);
    for (int move : c.moves) progress.SetValue(move);
    EXPECT_EQ(progress.Minimum(), c.minimum);
    EXPECT_EQ(progress.Maximum(), c.maximum);
    EXPECT_EQ(progress.OldValue(), c.oldValue);
    EXPECT_FLOAT_EQ(progress.OldRate(), c.oldRate);
    EXPECT_EQ(progress.Value(), c.value);
    EXPECT_FLOAT_EQ(progress.Rate(), c.rate);
  }
}

// The constructor stores the value but does not place it in a block: both limits and both rates
// stay 0 until the first SetValue.
TEST(PresentProgressTest, StartsAtItsValueWithNothingElseAndRefusesABlockOfNoLevels) {
  PresentProgress progress(5, 7);
  EXPECT_EQ(progress.Value(), 7);
  EXPECT_EQ(progress.OldValue(), 7);
  EXPECT_EQ(progress.Minimum(), 0);
  EXPECT_EQ(progress.Maximum(), 0);
  EXPECT_EQ(progress.Rate(), 0.0f);
  EXPECT_EQ(progress.OldRate(), 0.0f);
  EXPECT_THROW(PresentProgress(0, 3), std::invalid_argument);
}

// Covers the label and fill at fixed rates, then a full run upwards, then a run that is cancelled
// on its way down.
TEST_F(ResultScreensTest, BarShowsTheTruncatedPercentageAndRunsToANewRate) {
  struct Case {
    float rate;
    const char* label;
    float fill;
  };
  // 0.999 gives 99% because the label drops the fraction, so 100% appears only on a full bar.
  // -0.4, the old rate of a value from the block before, is drawn as empty.
  const Case cases[] = {{1.0f, "100%", 1.0f}, {0.0f, "0%", 0.0f},      {0.8f, "80%", 0.8f},
                        {0.6f, "60%", 0.6f},  {0.999f, "99%", 0.999f}, {-0.4f, "0%", 0.0f}};
  for (const Case& c : cases) {
    Bar().Initialize(c.rate);
    EXPECT_EQ(Bar()._progressText->GetText(), c.label) << c.rate;
    EXPECT_FLOAT_EQ(Bar()._maskImage->FillAmount(), c.fill) << c.rate;
  }

  Bar().Initialize(0.2f);
  Task<> filling = Bar().ShowAsync(0.8f, CancellationToken());
  float last = 0.2f;
  for (int frame = 0; frame < 30 && !filling.IsCompleted(); ++frame) {
    runner.RunFrames(1);
    float fill = Bar()._maskImage->FillAmount();
    EXPECT_GE(fill, last) << "the bar only grows";
    // The label is worked out from the fill of the same frame, so the two must agree during the
    // run and not just at its end.
    EXPECT_EQ(Bar()._progressText->GetText(), std::to_string(static_cast<int>(fill * 100.0f)) + "%");
    last = fill;
  }
  EXPECT_TRUE(filling.IsSucceeded());
  // The frame count starts with the world, and the fixture has already run one frame; that frame
  // plus the half second of the run is the expected time.
  EXPECT_NEAR(world.FrameCount() * kStep, 1 * kStep + 0.5, kSlack) << "half a second";
  EXPECT_FLOAT_EQ(Bar()._maskImage->FillAmount(), 0.8f);
  EXPECT_EQ(Bar()._progressText->GetText(), "80%");

  CancellationSource source;
  // Runs down from the 0.8 reached above, as ShowAsync starts from the current fill.
  Task<> cut = Bar().ShowAsync(0.0f, source.Token());
  runner.RunFrames(5);
  source.Cancel();
  runner.RunFrames(1);
  float stoppedAt = Bar()._maskImage->FillAmount();
  EXPECT_TRUE(cut.IsCanceled());
  // Strictly between the two ends, which shows that the run was under way and did not jump to its
  // target when cancelled.
  EXPECT_GT(stoppedAt, 0.0f);
  EXPECT_LT(stoppedAt, 0.8f);
  runner.RunFrames(20);
  EXPECT_EQ(Bar()._maskImage->FillAmount(), stoppedAt) << "a cancelled run stops where it stands";
}

// Shows the present twice: the first showing is cancelled while it holds its pose, the second must
// play through and be claimed.
TEST_F(ResultScreensTest, PresentScreenHoldsItsPoseUntilClaimed) {
  CancellationSource source;
  Task<> cut = present->ShowAsync(PresentCanvas::PresentData("gift", 2), source.Token());
  EXPECT_EQ(present->_icon->sprite, "gift");
  EXPECT_EQ(present->_amount->GetText(), "\u00d72");
  runner.RunFrames(12);
  // ShowAsync switches the animator off once Show has finished, so this also tells that the
  // animation is over.
  EXPECT_FALSE(present->_animator->Enabled()) << "shown, it holds its pose";
  source.Cancel();
  runner.RunFrames(1);
  EXPECT_TRUE(cut.IsCanceled());

  // A showing cut short must not stop the next one from playing through.
  Task<> screen = present->ShowAsync(PresentCanvas::PresentData("coins", 3), CancellationToken());
  EXPECT_EQ(present->_amount->GetText(), "\u00d73");
  // Waits for the animator to go off again. If the second showing had not switched it on first,
  // this would be met at once, and the later checks would look at the old pose.
  ASSERT_TRUE(runner.RunUntil([&] { return !present->_animator->Enabled(); }, 30));
  EXPECT_TRUE(Visible(present->GetSceneObject()));
  present->_claimButton->Click();
  runner.RunFrames(1);
  EXPECT_TRUE(screen.IsSucceeded());
  // The claim has to switch the animator back on, otherwise Hide could not play.
  EXPECT_TRUE(present->_animator->Enabled());
  EXPECT_EQ(present->_animator->GetCurrentStateInfo().name, "Hide");
}

// Runs the complete screen with a present twice: once where the block does not fill and once where
// it does.
TEST_F(ResultScreensTest, PresentFormRunsTheBarAndShowsThePresentOnlyWhenTheBlockFills) {
  // The plain form ran before and switched the bar off.
  CancellationSource gone;
  gone.Cancel();
  // The token is cancelled beforehand, so the call ends on the spot without a frame.
  Task<> earlier = complete->ShowAsync(20, 3, gone.Token());
  ASSERT_TRUE(earlier.IsCanceled());

  // With a distance of 5, going from 3 to 4 moves the bar from 0.6 to 0.8 and brings no present;
  // going from 4 to 5 moves it from 0.8 to 1 and fills the block.
  for (int completed : {3, 4}) {
    SCOPED_TRACE("level " + std::to_string(completed) + " completed");
    PresentProgress progress(5, completed);
    progress.SetValue(completed + 1);
    Task<> screen = complete->ShowAsync(20, 3, progress, PresentCanvas::PresentData("gift", 3), CancellationToken());
    EXPECT_TRUE(Bar().GetSceneObject().ActiveSelf());
    // One level of five is 20 per cent, so 3 completed levels read 60%.
    std::string before = std::to_string(completed * 20) + "%";
    EXPECT_EQ(Bar()._progressText->GetText(), before) << "the bar starts at the old rate";
    runner.RunFrames(40);
    EXPECT_EQ(Bar()._progressText->GetText(), before) << "the bar waits for the stars";

    ASSERT_TRUE(runner.RunUntil([&] { return Continue().IsInteractable(); }, 200));
    EXPECT_FLOAT_EQ(Bar()._maskImage->FillAmount(), progress.Rate());
    EXPECT_EQ(Bar()._progressText->GetText(), std::to_string((completed + 1) * 20) + "%");
    // Gives the present screen time to fade in, so that its visibility can be compared in both
    // cases.
    runner.RunFrames(12);
    // The exact comparison holds because a full block divides 5 by 5, which is exactly 1 in
    // floating point.
    bool full = progress.Rate() == 1.0f;
    EXPECT_EQ(Visible(present->GetSceneObject()), full);
    if (full) {
      EXPECT_EQ(present->_amount->GetText(), "\u00d73");
      // Continue is already awake here, but a press while the present is up must not end the
      // screen.
      Continue().Click();
      runner.RunFrames(2);
      EXPECT_FALSE(screen.IsCompleted()) << "the present is claimed first";
      present->_claimButton->Click();
      runner.RunFrames(1);
      EXPECT_EQ(present->_animator->GetCurrentStateInfo().name, "Hide");
    }
    // Pressed in both cases: after the claim when there was a present, straight away when there
    // was none.
    Continue().Click();
    runner.RunFrames(1);
    EXPECT_TRUE(screen.IsSucceeded());
    EXPECT_EQ(complete->_animator->GetCurrentStateInfo().name, "Hide");
    // Lets the closing animations finish before the next pass shows the screens again.
    runner.RunFrames(12);
  }
}

// The card holds what its form shows with no empty band: the bar's room is there only when the
// bar is, and nothing overlaps in either form.
TEST_F(ResultScreensTest, CompleteCardClosesUpOverTheBarOnlyWhenTheBarIsHidden) {
  // The vertical extent of a row; the horizontal one plays no part in this check.
  struct Band {
    float low, high;
  };
  auto bandOf = [](SceneObject& object) {
    // Corner 0 is used as the bottom and corner 1 as the top of the rectangle.
    auto corners = LayoutRect::Of(object)->GetWorldCorners();
    return Band{corners[0].y, corners[1].y};
  };
  // Walks the card from top to bottom, checking the gap above each row, and returns the card's
  // height so that the two forms can be compared.
  auto check = [&](bool withBar) {
    SCOPED_TRACE(withBar ? "present form" : "plain form");
    runner.RunFrames(30);
    SceneObject& card = complete->_card->GetSceneObject();
    Band cardBand = bandOf(card);
    // The rows have to be listed from top to bottom, as each one is measured against the row
    // before it. The middle star stands for the whole row of stars.
    std::vector<Band> rows = {bandOf(*card.FindChild("Title Band")), bandOf(complete->_stars[1]->GetSceneObject()),
                              bandOf(*card.FindChild("Reward"))};
    if (withBar) rows.push_back(bandOf(Bar().GetSceneObject()));
    rows.push_back(bandOf(Continue().GetSceneObject()));
    float height = cardBand.high - cardBand.low;
    // Starts at the top edge of the card and moves down to the bottom edge of each row in turn.
    float above = cardBand.high;
    for (const Band& row : rows) {
      EXPECT_LE(row.high, above + 0.5f) << "a row overlaps the one above it or leaves the card";
      // The limit is a share of the card's own height, so a gap of a fifth of the card counts as
      // an empty band in either form.
      EXPECT_LT(above - row.high, 0.2f * height) << "an empty band above a row";
      above = row.low;
    }
    // What is left under the last row must neither be negative, which would mean continue hangs
    // out of the card, nor wide.
    EXPECT_GE(above, cardBand.low - 0.5f);
    EXPECT_LT(above - cardBand.low, 0.2f * height) << "an empty band under continue";
    return height;
  };

  CancellationSource cut;
  Task<> plain = complete->ShowAsync(20, 3, cut.Token());
  float plainHeight = check(false);
  // Ends the plain showing before the second begins, so that two tasks do not drive the same
  // screen. A cancelled source stays cancelled, hence the separate one below.
  cut.Cancel();
  runner.RunFrames(1);
  PresentProgress progress(5, 1);
  // From 1 to 2 the bar runs from 0.2 to 0.4: the block does not fill, so no present screen comes
  // into play.
  progress.SetValue(2);
  CancellationSource cut2;
  Task<> withBar = complete->ShowAsync(20, 3, progress, PresentCanvas::PresentData("gift", 3), cut2.Token());
  float barHeight = check(true);
  // The card with the bar has to be taller, so the room for the bar is added to it and not taken
  // from the other rows.
  EXPECT_GT(barHeight, plainHeight);
  cut2.Cancel();
  runner.RunFrames(1);
}

}  // namespace
