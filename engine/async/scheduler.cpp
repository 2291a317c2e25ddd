// Polling and resuming suspended coroutines.
#include "engine/async/scheduler.h"

namespace engine {

bool TaskScheduler::Schedule(WaitNode& node) {
  if (_shuttingDown) return false;
  _queues[static_cast<int>(node.timing)].push_back(&node);
  return true;
}

void TaskScheduler::Process(Timing timing) {
  auto& queue = _queues[static_cast<int>(timing)];
  // Nodes registered by the coroutines resumed here wait for the next frame.
  auto batch = std::move(queue);
  queue.clear();
  std::vector<WaitNode*> waiting;
  waiting.reserve(batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    WaitNode* node = batch[i];
    if (node->token.IsCancellationRequested()) {
      node->canceled = true;
    } else if (!node->Poll(_world)) {
      waiting.push_back(node);
      continue;
    }
    // Resuming may register new nodes in `queue`; they are kept after the ones still waiting.
    node->handle.resume();
  }
  waiting.insert(waiting.end(), queue.begin(), queue.end());
  queue = std::move(waiting);
}

void TaskScheduler::OnShutdown() {
  // Wake every waiter as canceled so coroutine frames unwind and free what they hold. Any await
  // made while unwinding is refused at once, so this ends.
  _shuttingDown = true;
  for (int round = 0; round < 1000 && PendingCount() > 0; ++round) {
    for (auto& queue : _queues) {
      auto batch = std::move(queue);
      queue.clear();
      for (WaitNode* node : batch) {
        node->canceled = true;
        node->handle.resume();
      }
    }
  }
}

}  // namespace engine
