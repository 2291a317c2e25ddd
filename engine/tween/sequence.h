// A sequence: a tween made of other tweens and callbacks laid out on one timeline, so a whole
// choreography (a car pulling out, a star popping in with a sound) can be delayed, looped,
// awaited or killed as one. The tweens put in it belong to it: the sequence drives them, and
// their own pause, time-scale and link-to-system settings no longer apply (a link still keeps
// them off a destroyed object).
//
// The layout is worked out when the sequence starts, so its tweens may still be configured after
// they were added; once it has started it can no longer be changed.
#pragma once

#include "engine/tween/tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Sequence;
using SequenceHandle = std::shared_ptr<Sequence>;

class Sequence final : public Tween {
 public:
  // Made through Tweens::NewSequence, which registers it with the world's tween system.
  explicit Sequence(World& world);

  // Each of these throws std::logic_error when the sequence has started or the tween cannot be
  // placed (already started, already in a sequence, dead, endless, speed-based, or an ancestor).
  // At the current end.
  SequenceHandle Append(TweenHandle tween);
  // Alongside the tween added last (its start).
  SequenceHandle Join(TweenHandle tween);
  // At a given time from the sequence's start.
  SequenceHandle Insert(double time, TweenHandle tween);
  // Before everything, which moves everything else later by its length.
  SequenceHandle Prepend(TweenHandle tween);
  SequenceHandle AppendInterval(double seconds);
  // Callbacks run when the playhead reaches their time, in either direction (a yoyo's way back
  // reaches them too).
  SequenceHandle AppendCallback(std::function<void()> callback);
  SequenceHandle InsertCallback(double time, std::function<void()> callback);

  double Duration() const override;

 protected:
  void OnStartup() override;
  void Apply(double localTime, int64_t loop) override;
  bool PlaysEveryLoop() const override { return true; }
  void OnLoopBoundary(bool forward) override;
  void OnDied() override;
  void ResetForReplay() override;
  void ReleaseCallbacks() override;

 private:
  enum class Step { Append, Join, Insert, Prepend, Interval, Callback, InsertCallback };
  // What was asked for, in order; replayed into a layout when the sequence starts.
  struct Op {
    Step step;
    double time = 0;
    TweenHandle tween;
    std::function<void()> callback;
  };
  // A placed tween (or callback, when tween is null) on the timeline.
  struct Item {
    double start = 0;  // the tween's own delay included
    double span = 0;
    TweenHandle tween;
    size_t op = 0;
  };

  SequenceHandle Add(Op op);
  void Adopt(const TweenHandle& tween);
  double Layout(std::vector<Item>* items) const;
  void PlaceChild(Item& item, double target);

  std::vector<Op> _ops;
  std::vector<Item> _items;
  double _playhead;
};

}  // namespace engine
