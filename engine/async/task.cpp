// Task result states: finishing, continuations and unobserved errors.
#include "engine/async/task.h"

#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace engine {
namespace {

// An empty function means the default handler; the local static is built on first use, whatever
// the order of static initialisation.
std::function<void(std::exception_ptr)>& Handler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

void DefaultHandler(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Logger::Error(fmt::format("Unobserved task error: {}: {}", DemangledName(typeid(e)), e.what()));
  } catch (...) {
    Logger::Error("Unobserved task error of unknown type");
  }
}

}  // namespace

void SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler) { Handler() = std::move(handler); }
void ResetUnobservedErrorHandler() { Handler() = nullptr; }

void ReportUnobservedError(std::exception_ptr error) {
  if (!error || IsCancellation(error)) return;
  if (auto& handler = Handler()) handler(error);
  else DefaultHandler(error);
}

namespace detail {

// Runs when the last handle is gone. Errors already reported through the forgotten path are marked
// observed, so they are not reported twice.
TaskStateBase::~TaskStateBase() {
  if (_error && !_observed) ReportUnobservedError(_error);
}

TaskStatus TaskStateBase::Status() const {
  if (!_done) return TaskStatus::Pending;
  if (!_error) return TaskStatus::Succeeded;
  return IsCancellation(_error) ? TaskStatus::Canceled : TaskStatus::Faulted;
}

void TaskStateBase::SetError(std::exception_ptr error) { _error = std::move(error); }

void TaskStateBase::OnDone(std::function<void()> callback) {
  if (_done) callback();
  else _callbacks.push_back(std::move(callback));
}

// Covers a task that has already failed; for one still running, the flag makes Finish report the
// error.
void TaskStateBase::SetForgotten() {
  _forgotten = true;
  if (_done && _error && !_observed) {
    _observed = true;
    ReportUnobservedError(_error);
  }
}

std::coroutine_handle<> TaskStateBase::Finish() {
  // Set before the callbacks run, so a callback that calls OnDone again has its new one run at
  // once instead of queued.
  _done = true;
  if (_forgotten && _error && !_observed) {
    _observed = true;
    ReportUnobservedError(_error);
  }
  // Both lists are moved to locals before anything runs, so code called from here cannot alter the
  // list being walked.
  auto callbacks = std::move(_callbacks);
  _callbacks.clear();
  for (auto& callback : callbacks) callback();
  auto waiters = std::move(_waiters);
  _waiters.clear();
  if (waiters.empty()) return std::noop_coroutine();
  // All but the last waiter resume here; the last one by symmetric transfer.
  for (size_t i = 0; i + 1 < waiters.size(); ++i) waiters[i].resume();
  // With three waiters, the first two resume in the loop and the third is returned for the caller
  // to resume or transfer to, without nesting another call here.
  return waiters.back();
}

}  // namespace detail
}  // namespace engine
