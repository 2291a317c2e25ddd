// Coroutine tasks on the frame loop: when they run, when they resume, how they end.
#include "engine/app/headless_runner.h"
#include "engine/async/async.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class TaskTest : public ::testing::Test {
 protected:
  HeadlessRunner runner;
  // Bound from `runner`, so it has to stay declared after it: members are initialised in
  // declaration order.
  World& world = runner.GetWorld();
  uint64_t Frame() const { return runner_world().FrameCount(); }
  const World& runner_world() const { return const_cast<HeadlessRunner&>(runner).GetWorld(); }
};

// The body runs inside the call to flow() as far as its first co_await, so "before@0" is recorded
// before a frame has run. The rest waits for frame 1, where the result is set.
TEST_F(TaskTest, StartsEagerlyAndResumesOnTheNextFrame) {
  std::vector<std::string> steps;
  // The captures live in the closure, not in the coroutine's frame, so `flow` is kept as a named
  // local until the task has ended.
  auto flow = [&]() -> Task<int> {
    steps.push_back("before@" + std::to_string(Frame()));
    co_await NextFrame();
    steps.push_back("after@" + std::to_string(Frame()));
    co_return 42;
  };
  Task<int> task = flow();
  EXPECT_EQ(steps, std::vector<std::string>{"before@0"});
  EXPECT_FALSE(task.IsCompleted());
  runner.RunFrames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"before@0", "after@1"}));
  EXPECT_EQ(task.Result(), 42);
}

// Fifteen frames make up the half second: 14 at scale 1 fall short, 100 at scale 0 add nothing,
// and one more at scale 1 completes it.
TEST_F(TaskTest, DelayCountsScaledTimeAndTimeScaleZeroHoldsIt) {
  auto waitHalfSecond = []() -> Task<> { co_await Delay(0.5); };
  Task<> task = waitHalfSecond();
  runner.RunFrames(14);
  EXPECT_FALSE(task.IsCompleted());
  world.SetTimeScale(0);
  runner.RunFrames(100);
  EXPECT_FALSE(task.IsCompleted());
  world.SetTimeScale(1);
  runner.RunFrames(1);
  EXPECT_TRUE(task.IsSucceeded());
}

TEST_F(TaskTest, UnscaledDelayIgnoresTimeScale) {
  world.SetTimeScale(0);
  auto wait = []() -> Task<> { co_await Delay(0.5, {}, DelayType::Unscaled); };
  Task<> task = wait();
  runner.RunFrames(15);
  EXPECT_TRUE(task.IsSucceeded());
}

TEST_F(TaskTest, WaitUntilIsCheckedOncePerFrameAtItsTiming) {
  int checks = 0;
  bool open = false;
  std::vector<std::string> order;
  // `name` is taken by value so that it is stored in the coroutine's frame; a reference to the
  // caller's temporary would dangle after the first suspension.
  auto watch = [&](Timing timing, std::string name) -> Task<> {
    co_await WaitUntil(
        [&] {
          ++checks;
          return open;
        },
        {}, timing);
    order.push_back(name);
  };
  // Started before the Update waiter, so the order seen at the end comes from the timings and not
  // from the order of starting.
  Task<> late = watch(Timing::AfterLateUpdate, "late");
  Task<> early = watch(Timing::Update, "update");
  runner.RunFrames(3);
  // Two waits checked once in each of 3 frames give 6; starting them checked nothing. The fourth
  // frame adds one check each, which makes 8.
  EXPECT_EQ(checks, 6);
  open = true;
  runner.RunFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "late"}));
  EXPECT_EQ(checks, 8);
}

TEST_F(TaskTest, CancellationEndsAwaitsAsCanceled) {
  CancellationSource cancelled;
  cancelled.Cancel();
  bool ranOn = false;
  auto wait = [&](CancellationToken token) -> Task<> {
    co_await Delay(10, token);
    ranOn = true;
  };
  Task<> atOnce = wait(cancelled.Token());
  EXPECT_TRUE(atOnce.IsCanceled()) << "an already-cancelled token must not suspend";

  CancellationSource later;
  Task<> whileWaiting = wait(later.Token());
  // Two frames are far short of the 10 seconds, so only the cancellation can end this wait.
  runner.RunFrames(2);
  later.Cancel();
  EXPECT_FALSE(whileWaiting.IsCompleted()) << "cancellation resumes from the frame loop, not inside Cancel()";
  runner.RunFrames(1);
  EXPECT_TRUE(whileWaiting.IsCanceled());
  EXPECT_FALSE(ranOn);
}

TEST_F(TaskTest, ErrorsTravelToTheAwaiter) {
  auto failing = []() -> Task<int> {
    co_await NextFrame();
    throw std::runtime_error("broken");
  };
  std::string caught;
  auto outer = [&]() -> Task<> {
    try {
      // The inner task's exception comes out of this co_await; as it is caught here, the outer
      // task still succeeds.
      co_await failing();
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  };
  Task<> task = outer();
  runner.RunFrames(1);
  EXPECT_EQ(caught, "broken");
  EXPECT_TRUE(task.IsSucceeded());
}

TEST_F(TaskTest, FireAndForgetErrorReachesTheHandlerAndIsLogged) {
  LogCapture log;
  auto failing = []() -> Task<> {
    co_await NextFrame();
    throw std::runtime_error("lost in the background");
  };
  failing().Forget();
  runner.RunFrames(1);
  EXPECT_TRUE(log.Contains("lost in the background"));

  std::vector<std::string> seen;
  SetUnobservedErrorHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      seen.push_back(ex.what());
    }
  });
  failing().Forget();
  // The unreachable co_return makes this lambda a coroutine; without it the exception would leave
  // the call itself instead of ending a task.
  auto cancelled = []() -> Task<> { throw OperationCanceledException(); co_return; };
  cancelled().Forget();
  runner.RunFrames(1);
  // The handler refers to the local `seen`, so it must be taken down before the test returns.
  ResetUnobservedErrorHandler();
  EXPECT_EQ(seen, std::vector<std::string>{"lost in the background"}) << "cancellation ends quietly";
}

TEST(LinkedCancellationTest, FollowsItsParentsAndStartsCancelledWhenOneIs) {
  CancellationSource parent;
  auto child = CancellationSource::CreateLinked(parent.Token());
  int calls = 0;
  auto registration = child.Token().Register([&] { ++calls; });
  EXPECT_FALSE(child.IsCancellationRequested());
  parent.Cancel();
  EXPECT_TRUE(child.IsCancellationRequested());
  EXPECT_EQ(calls, 1);

  auto born = CancellationSource::CreateLinked({CancellationToken::None(), parent.Token()});
  EXPECT_TRUE(born.IsCancellationRequested());
  bool ranAtOnce = false;
  // The source is already cancelled, so the callback runs within Register itself.
  auto late = born.Token().Register([&] { ranAtOnce = true; });
  EXPECT_TRUE(ranAtOnce);

  CancellationSource other;
  auto unaffected = CancellationSource::CreateLinked(other.Token());
  child.Cancel();
  EXPECT_FALSE(other.IsCancellationRequested()) << "cancelling a child never reaches its parent";
}

// Counts live instances, to prove a suspended task's frame is released.
struct Counted {
  static inline int live = 0;
  Counted() { ++live; }
  // Copies are counted too, since each one's destructor takes one off again.
  Counted(const Counted&) { ++live; }
  ~Counted() { --live; }
};

TEST(TaskTeardownTest, SuspendedTasksUnwindWhenTheWorldGoesAway) {
  bool unwoundAsCanceled = false;
  {
    HeadlessRunner runner;
    auto hold = [&]() -> Task<> {
      Counted local;
      try {
        co_await Delay(1000);
      } catch (const OperationCanceledException&) {
        unwoundAsCanceled = true;
        throw;
      }
    };
    Task<> task = hold();
    runner.RunFrames(2);
    // `local` lives in the suspended coroutine's frame, so a count of 1 shows that frame is still
    // held.
    EXPECT_EQ(Counted::live, 1);
  }
  EXPECT_EQ(Counted::live, 0);
  EXPECT_TRUE(unwoundAsCanceled);
}

TEST_F(TaskTest, DestroyBoundTokenStopsAComponentsFlow) {
  struct Looper : Component {
    int ticks = 0;
    Task<> flow;
    void Start() override { flow = Run(GetCancellationTokenOnDestroy()); }
    Task<> Run(CancellationToken token) {
      // The loop has no exit of its own: it ends when the cancelled token makes co_await throw.
      while (true) {
        co_await NextFrame(token);
        ++ticks;
      }
    }
  };
  auto& object = world.CreateObject("looper");
  auto& looper = object.AddComponent<Looper>();
  runner.RunFrames(4);
  // The flow and the tick count are copied before Destroy, so the checks below need not touch the
  // component.
  Task<> flow = looper.flow;
  int ticks = looper.ticks;
  world.Destroy(object);
  runner.RunFrames(3);
  EXPECT_TRUE(flow.IsCanceled());
  // Start runs in the first of the 4 frames and the loop resumes in the other 3, hence 3 ticks.
  EXPECT_EQ(ticks, 3);
}

}  // namespace
