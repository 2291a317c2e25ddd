// Per-frame watchers and the streams built on them.
#include "engine/rx/frame_streams.h"

namespace engine {

Disposable FrameWatchers::Add(std::function<bool()> watcher) {
  auto entry = std::make_shared<Entry>(Entry{std::move(watcher)});
  _watchers.push_back(entry);
  return Disposable([entry] { entry->alive = false; });
}

void FrameWatchers::OnUpdateTasks() {
  size_t count = _watchers.size();
  for (size_t i = 0; i < count; ++i) {
    auto entry = _watchers[i];  // copy: the watcher may add more
    if (entry->alive && !entry->watcher()) entry->alive = false;
  }
  std::erase_if(_watchers, [](const auto& e) { return !e->alive; });
}

Observable<uint64_t> EveryUpdate() {
  return Observable<uint64_t>([](Observer<uint64_t> observer) {
    World& world = World::Current();
    return FrameWatchers::Of(world).Add([&world, observer] {
      observer.Next(world.FrameCount());
      return true;
    });
  });
}

Observable<Unit> TimerFrames(int frames) {
  return Observable<Unit>([frames](Observer<Unit> observer) {
    World& world = World::Current();
    uint64_t due = world.FrameCount() + static_cast<uint64_t>(frames < 1 ? 1 : frames);
    return FrameWatchers::Of(world).Add([&world, observer, due] {
      if (world.FrameCount() < due) return true;
      observer.Next(Unit{});
      observer.Completed();
      return false;
    });
  });
}

}  // namespace engine
