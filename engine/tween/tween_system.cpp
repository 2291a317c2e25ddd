// Playing the world's tweens each frame, and their end with the world.
#include "engine/tween/tween_system.h"

#include "engine/core/log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// A throwing callback must not take the frame (or the other tweens) down with it. The tween it
// came from is killed: it would most likely throw again every frame.
void Report(const char* where) {
  try {
    throw;
  } catch (const std::exception& error) {
    Logger::Error(fmt::format("error in a tween {}: {}", where, error.what()));
  } catch (...) {
    Logger::Error(fmt::format("unknown error in a tween {}", where));
  }
}

void KillQuietly(Tween& tween) {
  try {
    tween.Kill();
  } catch (...) {
    Report("OnKill callback");
  }
}

}  // namespace

void TweenSystem::Add(TweenHandle tween) {
  if (!tween || tween->_registered) return;
  tween->_registered = true;
  _tweens.push_back(tween);
  // Made while the world is going away (by a dying object's callback): it never plays.
  if (_shuttingDown) KillQuietly(*tween);
}

void TweenSystem::OnAdvance() {
  double scaled = _world.DeltaTimeExact();
  double unscaled = _world.UnscaledDeltaTimeExact();
  // Newcomers are appended past `count`. Nothing leaves the list before Sweep, so the pointers
  // stay valid even when a callback makes tweens and the list reallocates.
  size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* tween = _tweens[i].get();
    if (!tween->_active || tween->_parent) continue;
    try {
      if (tween->LinkLost()) tween->Kill();
      else if (!tween->_paused) tween->Tick(tween->_ignoreTimeScale ? unscaled : scaled);
    } catch (...) {
      Report("callback");
      KillQuietly(*tween);
    }
  }
  Sweep();
}

void TweenSystem::Sweep() {
  std::erase_if(_tweens, [](const TweenHandle& tween) {
    if (tween->_parent) return true;
    if (tween->_active) return false;
    tween->ReleaseCallbacks();
    return true;
  });
}

void TweenSystem::KillAll(bool complete) {
  auto snapshot = _tweens;
  for (const TweenHandle& tween : snapshot) {
    if (!tween->_active || tween->_parent) continue;
    try {
      tween->Kill(complete);
    } catch (...) {
      Report(complete ? "OnComplete or OnKill callback" : "OnKill callback");
      KillQuietly(*tween);
    }
  }
}

int TweenSystem::ActiveCount() const {
  return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [](const TweenHandle& tween) {
    return tween->_active && !tween->_parent;
  }));
}

void TweenSystem::SetCapacity(int tweens, int sequences) {
  _tweens.reserve(static_cast<size_t>(std::max(0, tweens) + std::max(0, sequences)));
}

void TweenSystem::OnShutdown() {
  _shuttingDown = true;
  KillAll();
  for (const TweenHandle& tween : _tweens) tween->ReleaseCallbacks();
  _tweens.clear();
}

}  // namespace engine
