// Racing and joining tasks.
//
// WhenAny: the first task to finish wins. Tasks already finished when the race begins are
// examined in argument order, so the lowest such position wins. If the winner failed or was
// cancelled, the when-any ends with that error. Whatever the losers do later is ignored.
// WhenAll: finishes when every task has; the first error (in argument order) is rethrown.
// WaitUntilAsync: the WaitUntil awaiter as a task, for racing a condition against other work.
#pragma once

#include "engine/async/awaitables.h"
#include "engine/async/task.h"

#include <functional>
#include <vector>

namespace engine {

Task<int> WhenAny(std::vector<TaskRef> tasks);
Task<> WhenAll(std::vector<TaskRef> tasks);
Task<> WaitUntilAsync(std::function<bool()> condition, CancellationToken token = {}, Timing timing = Timing::Update);

template <class... Ts>
Task<int> WhenAny(const Task<Ts>&... tasks) {
  return WhenAny(std::vector<TaskRef>{TaskRef(tasks)...});
}

template <class... Ts>
Task<> WhenAll(const Task<Ts>&... tasks) {
  return WhenAll(std::vector<TaskRef>{TaskRef(tasks)...});
}

}  // namespace engine
