// What a coroutine can wait for on the frame loop: the next frame, a delay in scaled or unscaled
// time, a number of frames, or a condition checked once per frame.
//
//   co_await NextFrame(token);
//   co_await Delay(0.5, token);                      // seconds of scaled time
//   co_await WaitUntil([&] { return done; }, token);
//
// A condition lambda that captures by value anything with a destructor must be given to a named
// waiter, not written inside the co_await (see the compiler trap in task.h).
//
// Every awaitable takes an optional cancellation token: already cancelled, the await ends at
// once with OperationCanceledException; cancelled while waiting, at the next poll.
#pragma once

#include "engine/async/scheduler.h"

#include <functional>

namespace engine {

enum class DelayType { Scaled, Unscaled };

// Resumes at the given timing of a later frame than the one it was awaited in.
class NextFrame : public NodeAwaiter<NextFrame> {
 public:
  explicit NextFrame(CancellationToken token = {}, Timing timing = Timing::Update)
      : NodeAwaiter(World::Current(), std::move(token), timing) {}
  bool Poll(World& world) override { return world.FrameCount() > registeredFrame; }
};

// Resumes at the next run of the given timing, which may be later in the same frame.
class Yield : public NodeAwaiter<Yield> {
 public:
  explicit Yield(Timing timing = Timing::Update, CancellationToken token = {})
      : NodeAwaiter(World::Current(), std::move(token), timing) {}
  bool Poll(World&) override { return true; }
};

// Waits `seconds` of scaled (or unscaled) time, counted from the frame after the await, so a time
// scale of 0 holds it. Zero or negative delays do not suspend.
class Delay : public NodeAwaiter<Delay> {
 public:
  explicit Delay(double seconds, CancellationToken token = {}, DelayType type = DelayType::Scaled,
                 Timing timing = Timing::Update)
      : NodeAwaiter(World::Current(), std::move(token), timing), _seconds(seconds), _type(type) {}
  static Delay Milliseconds(int ms, CancellationToken token = {}, DelayType type = DelayType::Scaled) {
    return Delay(ms / 1000.0, std::move(token), type);
  }

  bool ReadyNow() { return _seconds <= 0; }
  bool Poll(World& world) override {
    if (world.FrameCount() <= registeredFrame) return false;
    _elapsed += _type == DelayType::Scaled ? world.DeltaTimeExact() : world.UnscaledDeltaTimeExact();
    // Frame times are sums of float-ish steps: 15 frames of 1/30 s must count as 0.5 s.
    return _elapsed + 1e-7 >= _seconds;
  }

 private:
  double _seconds;
  DelayType _type;
  double _elapsed = 0;
};

// Waits `frames` frames; 0 does not suspend.
class DelayFrames : public NodeAwaiter<DelayFrames> {
 public:
  explicit DelayFrames(int frames, CancellationToken token = {}, Timing timing = Timing::Update)
      : NodeAwaiter(World::Current(), std::move(token), timing), _frames(frames) {}
  bool ReadyNow() { return _frames <= 0; }
  bool Poll(World& world) override { return world.FrameCount() >= registeredFrame + static_cast<uint64_t>(_frames); }

 private:
  int _frames;
};

// Checks the condition once per frame at its timing (first at the next run of that timing) and
// resumes when it holds.
class WaitUntil : public NodeAwaiter<WaitUntil> {
 public:
  explicit WaitUntil(std::function<bool()> condition, CancellationToken token = {}, Timing timing = Timing::Update)
      : NodeAwaiter(World::Current(), std::move(token), timing), _condition(std::move(condition)) {}
  bool Poll(World&) override { return _condition(); }

 private:
  std::function<bool()> _condition;
};

class WaitWhile : public NodeAwaiter<WaitWhile> {
 public:
  explicit WaitWhile(std::function<bool()> condition, CancellationToken token = {}, Timing timing = Timing::Update)
      : NodeAwaiter(World::Current(), std::move(token), timing), _condition(std::move(condition)) {}
  bool Poll(World&) override { return !_condition(); }

 private:
  std::function<bool()> _condition;
};

}  // namespace engine
