// Task<T>: C++20 coroutines that start eagerly (they run synchronously to their first await),
// resume only from the frame loop, and carry their result or error to whoever awaits them.
//
// A Task is a cheap shared handle on the result state, so it may be copied and awaited more than
// once. The coroutine frame frees itself when it finishes. Dropping every handle to a running
// task is fine: it goes on and its result is dropped. An error that nobody awaited, read or
// forgot reaches the unobserved-error handler when the last handle goes away; Forget() sends
// it there as soon as the task fails. Cancellation is never reported as an error.
//
// Compiler trap: GCC 12 destroys an aggregate temporary twice when it is made inside a co_await
// expression: a braced awaiter (`co_await Awaiter{ptr}`) or a lambda that captures something
// with a destructor (`co_await WaitUntil([ref] {...})`). Give awaiters a constructor and write
// `co_await Awaiter(ptr)`; build a waiter with such a lambda as a named local first
// (`WaitUntil ready([ref] {...}); co_await ready;`). Captures of `this` or by reference are fine.
#pragma once

#include "engine/core/cancellation.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// The one handler for errors that escape fire-and-forget tasks. The default logs the error.
void SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler);
void ResetUnobservedErrorHandler();
void ReportUnobservedError(std::exception_ptr error);

namespace detail {

class TaskStateBase {
 public:
  virtual ~TaskStateBase();

  bool IsDone() const { return _done; }
  const std::exception_ptr& Error() const { return _error; }
  TaskStatus Status() const;
  void MarkObserved() { _observed = true; }

  // Runs once the task has finished (at once if it already has). Continuations run in the
  // frame-loop callback that finished the task.
  void OnDone(std::function<void()> callback);
  void AddWaiter(std::coroutine_handle<> waiter) { _waiters.push_back(waiter); }
  void SetForgotten();

  void SetError(std::exception_ptr error);
  // Marks the task finished; returns a coroutine to transfer to (or noop).
  std::coroutine_handle<> Finish();

  void RethrowIfFailed() {
    _observed = true;
    if (_error) std::rethrow_exception(_error);
  }

 private:
  bool _done = false;
  bool _observed = false;
  bool _forgotten = false;
  std::exception_ptr _error;
  std::vector<std::coroutine_handle<>> _waiters;
  std::vector<std::function<void()>> _callbacks;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

struct FinalAwaiter {
  std::shared_ptr<TaskStateBase> state;
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) noexcept {
    auto keep = std::move(state);
    self.destroy();  // the result lives in the shared state, not in the frame
    return keep->Finish();
  }
  void await_resume() const noexcept {}
};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return FinalAwaiter{state}; }
  void unhandled_exception() noexcept { state->SetError(std::current_exception()); }
};

}  // namespace detail

// Untyped view of a task, for when-any/when-all over tasks of mixed result types.
class TaskRef {
 public:
  TaskRef() = default;
  explicit TaskRef(std::shared_ptr<detail::TaskStateBase> state) : _state(std::move(state)) {}

  bool IsValid() const { return _state != nullptr; }
  bool IsCompleted() const { return _state && _state->IsDone(); }
  TaskStatus Status() const { return _state ? _state->Status() : TaskStatus::Succeeded; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  bool IsSucceeded() const { return Status() == TaskStatus::Succeeded; }
  std::exception_ptr Error() const { return _state ? _state->Error() : nullptr; }
  detail::TaskStateBase* State() const { return _state.get(); }
  const std::shared_ptr<detail::TaskStateBase>& SharedState() const { return _state; }

  // Fire and forget: an error (not a cancellation) goes to the unobserved-error handler.
  void Forget() const {
    if (_state) _state->SetForgotten();
  }

 protected:
  std::shared_ptr<detail::TaskStateBase> _state;
};

template <class T = void>
class [[nodiscard]] Task : public TaskRef {
 public:
  struct promise_type : detail::PromiseBase<T> {
    Task get_return_object() { return Task(this->state); }
    template <class U>
    void return_value(U&& value) {
      this->state->value.emplace(std::forward<U>(value));
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : TaskRef(state), _typed(std::move(state)) {}

  static Task FromResult(T value) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->value.emplace(std::move(value));
    state->Finish();
    return Task(state);
  }

  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetError(std::move(error));
    state->Finish();
    return Task(state);
  }

  // The result of a finished task; rethrows its error. Reading it counts as observing the error.
  T Result() const {
    if (!_typed || !_typed->IsDone()) throw std::logic_error("Task::Result read before the task finished");
    _typed->RethrowIfFailed();
    return *_typed->value;
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<T>> state;
      bool await_ready() const noexcept { return !state || state->IsDone(); }
      void await_suspend(std::coroutine_handle<> waiter) const { state->AddWaiter(waiter); }
      T await_resume() const {
        if (!state) throw std::logic_error("awaiting an empty Task");
        state->RethrowIfFailed();
        return *state->value;
      }
    };
    return Awaiter{_typed};
  }

 private:
  std::shared_ptr<detail::TaskState<T>> _typed;
};

template <>
class [[nodiscard]] Task<void> : public TaskRef {
 public:
  struct promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->state); }
    void return_void() noexcept {}
  };

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<void>> state) : TaskRef(std::move(state)) {}

  static Task CompletedTask() {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->Finish();
    return Task(state);
  }

  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->SetError(std::move(error));
    state->Finish();
    return Task(state);
  }

  void Result() const {
    if (!_state || !_state->IsDone()) throw std::logic_error("Task::Result read before the task finished");
    _state->RethrowIfFailed();
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<detail::TaskStateBase> state;
      bool await_ready() const noexcept { return !state || state->IsDone(); }
      void await_suspend(std::coroutine_handle<> waiter) const { state->AddWaiter(waiter); }
      void await_resume() const {
        if (state) state->RethrowIfFailed();
      }
    };
    return Awaiter{_state};
  }
};

// A task finished from outside a coroutine (a button's click, a tween's completion...).
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}

  Task<T> GetTask() const { return Task<T>(_state); }
  bool IsDone() const { return _state->IsDone(); }

  template <class U = T>
  bool TrySetResult(U&& value)
    requires(!std::is_void_v<T>)
  {
    if (_state->IsDone()) return false;
    _state->value.emplace(std::forward<U>(value));
    Resume(_state->Finish());
    return true;
  }
  bool TrySetResult()
    requires std::is_void_v<T>
  {
    if (_state->IsDone()) return false;
    Resume(_state->Finish());
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (_state->IsDone()) return false;
    _state->SetError(std::move(error));
    Resume(_state->Finish());
    return true;
  }
  bool TrySetCanceled(CancellationToken token = {}) {
    return TrySetException(std::make_exception_ptr(OperationCanceledException(std::move(token))));
  }

 private:
  static void Resume(std::coroutine_handle<> next) {
    if (next && next != std::noop_coroutine()) next.resume();
  }
  std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace engine
