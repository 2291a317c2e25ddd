// The task scheduler: the world system that resumes suspended coroutines at their frame-loop
// timing. Every engine awaitable that waits on time or on a condition is a WaitNode living in
// the awaiting coroutine's frame; the scheduler polls the nodes once per frame at their timing.
// A node whose token is cancelled resumes (with OperationCanceledException) at its next poll,
// never from inside the Cancel() call, so cancellation cannot re-enter the code that cancels.
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/world.h"

#include <coroutine>
#include <vector>

namespace engine {

// Where in the frame a continuation runs: after Update, or after the last LateUpdate.
enum class Timing { Update, AfterLateUpdate };

class WaitNode {
 public:
  virtual ~WaitNode() = default;
  // True when the wait is over. Called once per frame at the node's timing.
  virtual bool Poll(World& world) = 0;

  std::coroutine_handle<> handle;
  CancellationToken token;
  Timing timing = Timing::Update;
  uint64_t registeredFrame = 0;
  bool canceled = false;
};

class TaskScheduler : public WorldSystem {
 public:
  static constexpr int kOrder = 100;

  explicit TaskScheduler(World& world) : _world(world) {}
  static TaskScheduler& Of(World& world) { return world.GetSystem<TaskScheduler>(); }

  // Registers a node; returns false (do not suspend, resume as canceled) when the world is
  // shutting down.
  bool Schedule(WaitNode& node);
  size_t PendingCount() const { return _queues[0].size() + _queues[1].size(); }
  bool IsShuttingDown() const { return _shuttingDown; }

  void OnUpdateTasks() override { Process(Timing::Update); }
  void OnAfterLateUpdate() override { Process(Timing::AfterLateUpdate); }
  void OnShutdown() override;

 private:
  void Process(Timing timing);

  World& _world;
  std::vector<WaitNode*> _queues[2];
  bool _shuttingDown = false;
};

// Base for awaiters built on a WaitNode: checks the token before suspending and after waking.
template <class Derived>
class NodeAwaiter : public WaitNode {
 public:
  NodeAwaiter(World& world, CancellationToken cancel, Timing when) : _world(world) {
    token = std::move(cancel);
    timing = when;
  }

  bool await_ready() {
    if (token.IsCancellationRequested()) {
      canceled = true;
      return true;
    }
    return static_cast<Derived*>(this)->ReadyNow();
  }
  bool await_suspend(std::coroutine_handle<> waiter) {
    handle = waiter;
    registeredFrame = _world.FrameCount();
    static_cast<Derived*>(this)->OnRegister(_world);
    if (!TaskScheduler::Of(_world).Schedule(*this)) {
      canceled = true;
      return false;
    }
    return true;
  }
  void await_resume() const {
    if (canceled) throw OperationCanceledException(token);
  }

 public:
  // Hooks a derived awaiter may redefine.
  bool ReadyNow() { return false; }
  void OnRegister(World&) {}

 protected:
  World& _world;
};

}  // namespace engine
