// The application's pause and quit events. The windowed app sends pause(true) when the window is
// minimised or loses focus and pause(false) when it comes back, and quit on window close, SIGINT
// or SIGTERM; tests send them directly. Quit fires once and replays to late subscribers.
#pragma once

#include "engine/core/world.h"
#include "engine/rx/subject.h"

namespace engine {

class ApplicationEvents : public WorldSystem {
 public:
  static constexpr int kOrder = 5;
  explicit ApplicationEvents(World&) {}
  static ApplicationEvents& Of(World& world) { return world.GetSystem<ApplicationEvents>(); }
  static ApplicationEvents& Current() { return Of(World::Current()); }

  Observable<bool> OnPause() const { return _pause.AsObservable(); }
  Observable<Unit> OnQuit() const { return _quit.AsObservable(); }

  void SendPause(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    _pause.OnNext(paused);
  }
  void SendQuit() { _quit.Fire(); }
  bool IsPaused() const { return _paused; }
  bool IsQuitting() const { return _quit.IsFired(); }

 private:
  Subject<bool> _pause;
  CompletionSignal<Unit> _quit;
  bool _paused = false;
};

}  // namespace engine
