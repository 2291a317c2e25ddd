// What the outside-service stand-ins share: a list of callbacks a caller subscribes to (and can
// leave again), and delivery on the frame loop. Real services answer later, from their own
// threads marshalled to the main thread, so a stand-in never calls back inside the call that
// caused the answer (callers that rely on that would break on a phone), but for the start
// reports (see ReportStarted).
#pragma once

#include "engine/core/disposable.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine::sdk {

template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(Args...)>;

  ServiceEvent() = default;
  ServiceEvent(const ServiceEvent&) = delete;
  ServiceEvent& operator=(const ServiceEvent&) = delete;

  Disposable Add(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    _list->push_back(entry);
    std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list = _list;
    return Disposable([list, entry] {
      entry->alive = false;
      if (auto entries = list.lock()) std::erase(*entries, entry);
    });
  }
  // Calls the handlers present when the call began; ones removed meanwhile are skipped.
  void Invoke(Args... args) const {
    auto snapshot = *_list;
    for (auto& entry : snapshot)
      if (entry->alive) entry->handler(args...);
  }
  size_t Count() const { return _list->size(); }
  void Clear() {
    for (auto& entry : *_list) entry->alive = false;
    _list->clear();
  }

 private:
  struct Entry {
    Handler handler;
    bool alive;
  };
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> _list = std::make_shared<std::vector<std::shared_ptr<Entry>>>();
};

// Runs `callback` at the update timing of the `frames`-th next frame of the current world.
// Without a running world there is no frame loop to answer on and the callback is dropped. A
// callback posted before a stand-in's Reset is dropped too.
void PostToFrameLoop(std::function<void()> callback, int frames = 1);

// How long a stand-in takes to report that it has started. A service whose start costs nothing
// is ready in the frame it starts: with 0 frames, the default, the report comes before the start
// call returns (the callers subscribe first, as they must for a real service too). Tests of a
// real service's latency ask for more frames; each stand-in's Reset returns to 0.
void SetStartLatencyFrames(int frames);
int StartLatencyFrames();
// Delivers a stand-in's start report after StartLatencyFrames frames: at once for 0.
void ReportStarted(std::function<void()> report);

// Called by every stand-in's Reset: answers queued before it (by any stand-in) are dropped, so
// nothing queued for an earlier test arrives in a later one.
void NextStandInGeneration();

}  // namespace engine::sdk
