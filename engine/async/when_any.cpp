// When-any and when-all over task states, driven by their completion callbacks.
#include "engine/async/when_any.h"

#include <memory>

namespace engine {
namespace {

// Shared by the waiting coroutine and the callback on each pending task. A winner of -1 means that
// none has finished; otherwise it is the position in the task list.
struct RaceState {
  int winner = -1;
  std::coroutine_handle<> waiter;
};

// Awaiters here have constructors on purpose: GCC 12 destroys a braced aggregate temporary
// twice when it is the operand of co_await.
struct RaceAwaiter {
  explicit RaceAwaiter(std::shared_ptr<RaceState> r) : race(std::move(r)) {}
  std::shared_ptr<RaceState> race;
  bool await_ready() const noexcept { return race->winner >= 0; }
  void await_suspend(std::coroutine_handle<> h) const noexcept { race->waiter = h; }
  int await_resume() const noexcept { return race->winner; }
};

struct JoinState {
  size_t remaining = 0;
  std::coroutine_handle<> waiter;
};

struct JoinAwaiter {
  explicit JoinAwaiter(std::shared_ptr<JoinState> j) : join(std::move(j)) {}
  std::shared_ptr<JoinState> join;
  bool await_ready() const noexcept { return join->remaining == 0; }
  void await_suspend(std::coroutine_handle<> h) const noexcept { join->waiter = h; }
  void await_resume() const noexcept {}
};

std::shared_ptr<RaceState> StartRace(const std::vector<TaskRef>& tasks) {
  auto race = std::make_shared<RaceState>();
  for (size_t i = 0; i < tasks.size(); ++i) {
    auto* state = tasks[i].State();
    if (!state) continue;
    // Being in the race counts as observing: a loser's later error is not reported.
    state->MarkObserved();
    if (state->IsDone()) {
      if (race->winner < 0) race->winner = static_cast<int>(i);
      continue;
    }
    // The callback holds its own reference to the race, because a loser may finish long after
    // WhenAny has returned and its frame is gone.
    state->OnDone([race, i] {
      if (race->winner >= 0) return;
      race->winner = static_cast<int>(i);
      // The handle is cleared before resuming, so it is used at most once. It is null if a task
      // finishes before the race is awaited; await_ready then sees the winner and does not
      // suspend.
      if (auto waiter = std::exchange(race->waiter, nullptr)) waiter.resume();
    });
  }
  return race;
}

std::shared_ptr<JoinState> StartJoin(const std::vector<TaskRef>& tasks) {
  auto join = std::make_shared<JoinState>();
  for (auto& task : tasks) {
    auto* state = task.State();
    // Finished tasks are not counted, so an empty or fully finished list leaves `remaining` at 0
    // and the join never suspends.
    if (!state || state->IsDone()) continue;
    ++join->remaining;
    state->OnDone([join] {
      if (--join->remaining == 0)
        if (auto waiter = std::exchange(join->waiter, nullptr)) waiter.resume();
    });
  }
  return join;
}

}  // namespace

// `tasks` is taken by value so that it lives in the coroutine's frame and the winner's error can
// still be read after the suspension.
Task<int> WhenAny(std::vector<TaskRef> tasks) {
  if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
  auto race = StartRace(tasks);
  int winner = co_await RaceAwaiter(race);
  if (auto error = tasks[static_cast<size_t>(winner)].Error()) std::rethrow_exception(error);
  co_return winner;
}

Task<> WhenAll(std::vector<TaskRef> tasks) {
  auto join = StartJoin(tasks);
  co_await JoinAwaiter(join);
  // All are marked before the loop below, which leaves at the first error: if positions 1 and 2
  // both failed, 1 is rethrown and 2 still counts as observed.
  for (auto& task : tasks)
    if (task.State()) task.State()->MarkObserved();
  for (auto& task : tasks)
    if (auto error = task.Error()) std::rethrow_exception(error);
}

Task<> WaitUntilAsync(std::function<bool()> condition, CancellationToken token, Timing timing) {
  co_await WaitUntil(std::move(condition), std::move(token), timing);
}

}  // namespace engine
