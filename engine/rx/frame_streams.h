// Streams driven by the frame loop: the per-frame value-change watch, per-frame ticks and
// frame-count timers. They are read at the update timing (after Update), once per frame.
#pragma once

#include "engine/core/world.h"
#include "engine/rx/observable.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine {

// Calls every registered watcher once per frame at the update timing; a watcher returns false
// when it is finished. Watchers added while it runs start in the next frame.
class FrameWatchers : public WorldSystem {
 public:
  static constexpr int kOrder = 90;  // just before the task scheduler's update timing
  explicit FrameWatchers(World&) {}
  static FrameWatchers& Of(World& world) { return world.GetSystem<FrameWatchers>(); }

  // Returns a disposable that removes the watcher.
  Disposable Add(std::function<bool()> watcher);
  size_t Count() const { return _watchers.size(); }

  void OnUpdateTasks() override;
  void OnShutdown() override { _watchers.clear(); }

 private:
  struct Entry {
    std::function<bool()> watcher;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Entry>> _watchers;
};

// Reads the value at subscription and delivers it at once, then reads it once per frame and
// delivers it when it has changed. With a target, the stream completes when the target is
// destroyed.
template <class T>
Observable<T> EveryValueChanged(std::function<T()> read, Ref<Object> target = {}) {
  bool bound = target.LifeOf() != nullptr;
  return Observable<T>([read, target, bound](Observer<T> observer) {
    if (bound && !target) {
      observer.Completed();
      return Disposable();
    }
    auto last = std::make_shared<T>(read());
    observer.Next(*last);
    return FrameWatchers::Of(World::Current()).Add([read, target, bound, observer, last] {
      if (bound && !target) {
        observer.Completed();
        return false;
      }
      T now = read();
      if (!(now == *last)) {
        *last = now;
        observer.Next(now);
      }
      return true;
    });
  });
}

// The frame count, once per frame from the next frame on.
Observable<uint64_t> EveryUpdate();
// One Unit after `frames` frames, then completion.
Observable<Unit> TimerFrames(int frames);

}  // namespace engine
