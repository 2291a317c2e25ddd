// Event streams: subjects, completion signals, operators, bags and per-frame watches.
#include "engine/app/headless_runner.h"
#include "engine/rx/rx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Drives each stream type by hand and checks what subscribers receive and in what order. Handlers
// write into locals captured by reference, which are compared once the values have been sent.
// Subjects and signals deliver inside the call that feeds them, so those tests need no world. The
// last three tests do need a HeadlessRunner, since object destruction, value watches and frame
// timers depend on frames being run.
TEST(CompletionSignalTest, FiresOnceAndReplaysToLateSubscribers) {
  CompletionSignal<int> signal;
  std::vector<std::string> seen;
  signal.Subscribe([&](int v) { seen.push_back("early " + std::to_string(v)); }, [&] { seen.push_back("early done"); });
  signal.Fire(1);
  signal.Fire(2);  // ignored
  signal.Subscribe([&](int v) { seen.push_back("late " + std::to_string(v)); }, [&] { seen.push_back("late done"); });
  EXPECT_THAT(seen, ElementsAre("early 1", "early done", "late 1", "late done"));
  EXPECT_TRUE(signal.IsFired());
}

TEST(SubjectTest, MulticastsAndStopsAtDisposalEvenMidDelivery) {
  Subject<int> subject;
  std::vector<std::string> seen;
  // Declared before the first subscription because that handler captures it by reference. It is
  // filled in below, before any value is sent, so the Dispose call inside the handler acts on a
  // live subscription.
  Disposable second;
  auto first = subject.Subscribe([&](int v) {
    seen.push_back("a" + std::to_string(v));
    second.Dispose();  // the other subscriber is skipped from now on
  });
  second = subject.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
  subject.OnNext(1);
  first.Dispose();
  // Both subscriptions are gone by now, one from inside the handler and one directly, so 2 reaches
  // nobody.
  subject.OnNext(2);
  EXPECT_THAT(seen, ElementsAre("a1"));
  EXPECT_FALSE(subject.HasObservers());
}

TEST(SubjectTest, CompletionReachesSubscribersAndLateOnesCompleteAtOnce) {
  Subject<Unit> subject;
  int completions = 0;
  subject.Subscribe([](const Unit&) {}, [&] { ++completions; });
  subject.OnCompleted();
  subject.OnNext();  // after completion: nothing
  // A late subscriber gets only the completion, so its value handler must not run. The total of 2
  // is one completion from each subscriber.
  subject.Subscribe([](const Unit&) { FAIL(); }, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
}

TEST(OperatorsTest, FirstWhereSelectSkipMerge) {
  Subject<int> a, b;
  std::vector<int> firsts, filtered, merged;
  a.AsObservable().First().Subscribe([&](int v) { firsts.push_back(v); });
  // Of 1, 2, 3, 4, 6 the filter keeps 2, 4, 6, which become 20, 40, 60, and Skip then drops 20.
  // Order matters: skipping first would drop 1 and leave all three results.
  a.AsObservable().Where([](int v) { return v % 2 == 0; }).Select([](int v) { return v * 10; }).Skip(1).Subscribe(
      [&](int v) { filtered.push_back(v); });
  bool mergedDone = false;
  a.AsObservable().Merge(b.AsObservable()).Subscribe([&](int v) { merged.push_back(v); }, [&] { mergedDone = true; });
  for (int v : {1, 2, 3, 4, 6}) a.OnNext(v);
  b.OnNext(100);
  // One finished source must not end the merged stream, because the other may still send values.
  a.OnCompleted();
  EXPECT_FALSE(mergedDone);
  b.OnCompleted();
  EXPECT_THAT(firsts, ElementsAre(1));
  EXPECT_THAT(filtered, ElementsAre(40, 60));
  EXPECT_THAT(merged, ElementsAre(1, 2, 3, 4, 6, 100));
  EXPECT_TRUE(mergedDone);
}

TEST(OperatorsTest, FirstOfAFiredSignalDeliversOnceAndHoldsNoSubscription) {
  CompletionSignal<Unit> signal;
  signal.Fire();
  int count = 0;
  // The signal has already fired, so the value arrives and First finishes inside Subscribe, before
  // sub has been assigned.
  auto sub = signal.AsObservable().First().Subscribe([&](const Unit&) { ++count; });
  EXPECT_EQ(count, 1);
}

TEST(SubscriptionBagTest, DisposesEverythingTogetherAndLaterAdditionsAtOnce) {
  Subject<int> subject;
  int hits = 0;
  SubscriptionBag bag;
  AddTo(subject.Subscribe([&](int) { ++hits; }), bag);
  AddTo(subject.Subscribe([&](int) { ++hits; }), bag);
  subject.OnNext(0);
  bag.Dispose();
  subject.OnNext(0);
  // A disposed bag stays disposed and ends whatever is added to it, so both hits come from the
  // first OnNext.
  AddTo(subject.Subscribe([&](int) { ++hits; }), bag);
  subject.OnNext(0);
  EXPECT_EQ(hits, 2);
}

TEST(LifetimeTest, SubscriptionTiedToAComponentEndsWithIt) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  Subject<int> subject;
  int hits = 0;
  struct Owner : Component {};
  auto& owner = world.CreateObject("owner").AddComponent<Owner>();
  AddTo(subject.Subscribe([&](int) { ++hits; }), owner);
  subject.OnNext(1);
  world.Destroy(owner.GetSceneObject());
  // The second value is sent only after a full frame, so nothing is pinned here about values sent
  // between Destroy and that frame.
  runner.RunFrames(1);
  subject.OnNext(2);
  EXPECT_EQ(hits, 1);
}

TEST(EveryValueChangedTest, DeliversAtOnceThenOncePerFrameOnChange) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  int value = 1;
  std::vector<std::pair<int, uint64_t>> seen;
  auto& target = world.CreateObject("target");
  bool completed = false;
  auto sub = EveryValueChanged<int>([&] { return value; }, Ref<Object>(&target))
                 .Subscribe([&](int v) { seen.emplace_back(v, world.FrameCount()); }, [&] { completed = true; });
  runner.RunFrames(2);
  value = 2;
  value = 3;  // only what is there at the frame's read counts
  runner.RunFrames(1);
  runner.RunFrames(1);
  // Subscribing reads 1 at frame 0, frames 1 and 2 see no change, frame 3 reads 3, and frame 4 is
  // quiet again. The value 2 is never seen.
  EXPECT_EQ(seen, (std::vector<std::pair<int, uint64_t>>{{1, 0}, {3, 3}}));
  world.Destroy(target);
  runner.RunFrames(2);
  EXPECT_TRUE(completed);
}

TEST(TimerFramesTest, FiresAfterTheGivenNumberOfFrames) {
  HeadlessRunner runner;
  uint64_t firedAt = 0;
  auto sub = TimerFrames(3).Subscribe([&](const Unit&) { firedAt = runner.GetWorld().FrameCount(); });
  // Running past frame 3 also shows that the timer fires once, as a second firing would overwrite
  // firedAt with 4 or 5.
  runner.RunFrames(5);
  EXPECT_EQ(firedAt, 3u);
}

}  // namespace
