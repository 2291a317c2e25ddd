// The tween timeline: delay, loops, callbacks and death, shared by every kind of tween.
#include "engine/tween/tween.h"

#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

// A frame that jumps over more loops than this (a tiny endless loop after a long hitch) plays
// only the last of them; nobody can see the rest anyway.
constexpr int64_t kMaxLoopPasses = 1000;

}  // namespace

Tween::Tween(World& world, double duration) : _world(&world), _duration(duration) {
  if (!(duration >= 0)) throw std::invalid_argument("a tween's duration (or speed) must be zero or more");
}

Tween::~Tween() = default;

TweenHandle Tween::SetEase(Ease ease) {
  _ease = ease;
  return shared_from_this();
}

TweenHandle Tween::SetEase(std::string_view name) { return SetEase(ParseEase(name)); }

TweenHandle Tween::SetLoops(int count, LoopType type) {
  if (count < -1) throw std::invalid_argument("SetLoops: count must be -1 (endless) or more");
  _loops = count == 0 ? 1 : count;
  _loopType = type;
  return shared_from_this();
}

TweenHandle Tween::SetDelay(double seconds) {
  _delay = std::max(0.0, seconds);
  return shared_from_this();
}

TweenHandle Tween::SetUpdate(bool ignoreTimeScale) {
  _ignoreTimeScale = ignoreTimeScale;
  return shared_from_this();
}

TweenHandle Tween::SetRelative(bool relative) {
  _relative = relative;
  return shared_from_this();
}

TweenHandle Tween::SetSpeedBased(bool speedBased) {
  // Once started the duration has been worked out; switching now would reread it as a speed.
  if (!_initialized) _speedBased = speedBased;
  return shared_from_this();
}

TweenHandle Tween::SetLink(SceneObject& object) {
  _link = Ref<SceneObject>(&object);
  _hasLink = true;
  return shared_from_this();
}

TweenHandle Tween::OnStart(std::function<void()> callback) {
  _onStart = std::move(callback);
  return shared_from_this();
}

TweenHandle Tween::OnUpdate(std::function<void()> callback) {
  _onUpdate = std::move(callback);
  return shared_from_this();
}

TweenHandle Tween::OnComplete(std::function<void()> callback) {
  _onComplete = std::move(callback);
  return shared_from_this();
}

TweenHandle Tween::OnKill(std::function<void()> callback) {
  _onKill = std::move(callback);
  return shared_from_this();
}

TweenHandle Tween::Pause() {
  _paused = true;
  return shared_from_this();
}

TweenHandle Tween::Play() {
  _paused = false;
  return shared_from_this();
}

double Tween::Duration() const { return _speedBased && !_initialized ? 0.0 : _duration; }

double Tween::FullDuration() const {
  if (_duration <= 0) return 0;
  if (_loops < 0) return std::numeric_limits<double>::infinity();
  return _duration * _loops;
}

bool Tween::Begin(uint64_t generation) {
  if (!_initialized) {
    _initialized = true;
    OnStartup();
    if (_speedBased) {
      double speed = _duration;
      _duration = speed > 0 ? Distance() / speed : 0;
    }
    if (Stale(generation)) return false;
  }
  if (!_startFired) {
    _startFired = true;
    if (_onStart) _onStart();
    if (Stale(generation)) return false;
  }
  return true;
}

std::pair<int64_t, double> Tween::Split(double time) const {
  if (_duration <= 0) return {_loops > 0 ? _loops - 1 : 0, 0.0};
  double whole = std::floor(time / _duration);
  auto loop = static_cast<int64_t>(whole);
  double within = time - whole * _duration;
  if (_loops >= 0 && loop >= _loops) {
    loop = _loops - 1;
    within = _duration;
  }
  return {loop, std::clamp(within, 0.0, _duration)};
}

void Tween::Render(int64_t loop, double within) {
  bool backward = _loopType == LoopType::Yoyo && loop % 2 != 0;
  Apply(backward ? _duration - within : within, loop);
}

void Tween::Tick(double seconds) {
  if (!_active) return;
  if (!_delayDone) {
    _delayElapsed += seconds;
    if (_delayElapsed + kTimeEpsilon < _delay) return;
    _delayDone = true;
    seconds = std::max(0.0, _delayElapsed - _delay);
  }
  // Start first: a speed-based tween only knows its length once it has read its start.
  if (!Begin(++_generation)) return;
  double full = FullDuration();
  double next = _position + seconds;
  if (next + kTimeEpsilon >= full) next = full;
  Goto(next);
  if (_active && _complete) Die();
}

void Tween::Goto(double time) {
  if (!_active) return;
  if (LinkLost()) {
    Die();
    return;
  }
  // Every callback below may kill or reposition this tween; each is followed by a staleness
  // check so the outer call never finishes on top of what the callback did.
  uint64_t generation = ++_generation;
  if (!Begin(generation)) return;
  double full = FullDuration();
  time = std::clamp(time, 0.0, full);
  auto [loop, within] = Split(time);
  _position = time;
  if (loop != _loop && PlaysEveryLoop()) {
    if (loop > _loop) {
      _loop = std::max(_loop, loop - kMaxLoopPasses);
      while (_loop < loop) {
        Render(_loop, _duration);
        if (Stale(generation)) return;
        ++_loop;
        OnLoopBoundary(true);
        if (Stale(generation)) return;
      }
    } else {
      while (_loop > loop) {
        Render(_loop, 0);
        if (Stale(generation)) return;
        --_loop;
        OnLoopBoundary(false);
        if (Stale(generation)) return;
      }
    }
  }
  _loop = loop;
  Render(loop, within);
  if (Stale(generation)) return;
  if (_onUpdate) {
    _onUpdate();
    if (Stale(generation)) return;
  }
  bool reached = time >= full;
  if (reached && !_complete) {
    _complete = true;
    if (_onComplete) _onComplete();
  } else if (!reached) {
    _complete = false;
  }
}

void Tween::JumpToEnd() {
  uint64_t generation = ++_generation;
  if (!Begin(generation)) return;
  if (_loops >= 0 || _duration <= 0) {
    Goto(FullDuration());
    return;
  }
  // An endless tween has no last loop: it ends where the loop it is in ends.
  Render(_loop, _duration);
  if (Stale(generation)) return;
  if (_onUpdate) {
    _onUpdate();
    if (Stale(generation)) return;
  }
  _complete = true;
  if (_onComplete) _onComplete();
}

void Tween::Kill(bool complete) {
  if (!_active) return;
  if (complete && _finishing) return;  // asked again by a callback of the jump under way
  if (complete && !_complete && !LinkLost()) {
    _finishing = true;
    try {
      JumpToEnd();
    } catch (...) {
      _finishing = false;
      Die();
      throw;
    }
    _finishing = false;
  }
  Die();
}

void Tween::Die() {
  if (!_active) return;
  _active = false;
  OnDied();
  if (_onKill) _onKill();
}

void Tween::ResetForReplay() {
  _initialized = false;
  _position = 0;
  _loop = 0;
  _complete = false;
}

void Tween::ReleaseCallbacks() {
  _onStart = nullptr;
  _onUpdate = nullptr;
  _onComplete = nullptr;
  _onKill = nullptr;
}

}  // namespace engine
