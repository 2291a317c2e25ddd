// UiEvent: the listener list behind a button's click, a slider's value change and a pointer
// trigger's entries. Listeners are called in the order they were added; a listener may add or
// remove listeners (or destroy the owner) while the event is being invoked. The invoke count lets
// awaiters notice "the event fired since I looked" without holding a listener that could be
// removed by RemoveAllListeners.
#pragma once

#include "engine/core/disposable.h"
#include "engine/rx/observable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  UiEvent() = default;
  UiEvent(UiEvent&&) noexcept = default;
  UiEvent& operator=(UiEvent&&) noexcept = default;
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  ListenerId AddListener(Listener listener) { return Add(*_core, std::move(listener)); }
  bool RemoveListener(ListenerId id) { return Remove(*_core, id); }
  void RemoveAllListeners() {
    for (auto& entry : _core->entries) entry->alive = false;
    _core->entries.clear();
  }
  size_t ListenerCount() const { return _core->entries.size(); }
  // How many times Invoke has run, listeners or not.
  uint64_t InvokeCount() const { return _core->invokeCount; }

  // Calls the listeners present when the call began; ones removed meanwhile are skipped. Only
  // the shared core is touched after the first listener runs, so the owner may be destroyed or
  // moved by a listener.
  void Invoke(Args... args) {
    auto core = _core;
    ++core->invokeCount;
    auto snapshot = core->entries;
    for (auto& entry : snapshot)
      if (entry->alive) entry->listener(args...);
  }

  // A listener whose handle removes it; safe to dispose after the event's owner is gone.
  Disposable Subscribe(Listener listener) { return SubscribeTo(_core, std::move(listener)); }

  // The event as a stream of units, for the rx side of the game. Subscribing after the event's
  // owner is gone gives a stream that never fires.
  Observable<Unit> AsObservable() const
    requires(sizeof...(Args) == 0)
  {
    std::weak_ptr<Core> weak = _core;
    return Observable<Unit>([weak](Observer<Unit> observer) {
      auto core = weak.lock();
      if (!core) return Disposable();
      return SubscribeTo(core, [observer] { observer.Next(Unit{}); });
    });
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
    bool alive;
  };
  struct Core {
    std::vector<std::shared_ptr<Entry>> entries;
    ListenerId nextId = 0;
    uint64_t invokeCount = 0;
  };
  static ListenerId Add(Core& core, Listener listener) {
    ListenerId id = ++core.nextId;
    core.entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
    return id;
  }
  static bool Remove(Core& core, ListenerId id) {
    for (auto it = core.entries.begin(); it != core.entries.end(); ++it) {
      if ((*it)->id != id) continue;
      (*it)->alive = false;
      core.entries.erase(it);
      return true;
    }
    return false;
  }
  static Disposable SubscribeTo(const std::shared_ptr<Core>& core, Listener listener) {
    ListenerId id = Add(*core, std::move(listener));
    std::weak_ptr<Core> weak = core;
    return Disposable([weak, id] {
      if (auto alive = weak.lock()) Remove(*alive, id);
    });
  }

  std::shared_ptr<Core> _core = std::make_shared<Core>();
};

}  // namespace engine
