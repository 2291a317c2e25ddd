// Sequences: laying tweens out on a timeline and playing the timeline forwards and backwards.
#include "engine/tween/sequence.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// Playhead positions before the first and after the last moment, so that callbacks placed
// exactly at 0 (or at the end, going back) are reached.
constexpr double kBeforeStart = -1;
constexpr double kAfterEnd = std::numeric_limits<double>::infinity();

}  // namespace

Sequence::Sequence(World& world) : Tween(world, 0), _playhead(kBeforeStart) {
  // A sequence's parts carry their own curves; easing the whole again is opt-in.
  _ease = Ease::Linear;
}

void Sequence::Adopt(const TweenHandle& tween) {
  if (!tween) throw std::invalid_argument("Sequence: the tween is null");
  if (_initialized) throw std::logic_error("Sequence: it has started and can no longer be changed");
  if (!tween->IsActive()) throw std::logic_error("Sequence: the tween is dead");
  if (tween->_parent) throw std::logic_error("Sequence: the tween is already in a sequence");
  if (tween->_initialized) throw std::logic_error("Sequence: the tween has already started");
  if (tween->_loops < 0) throw std::logic_error("Sequence: an endless tween has no place on a timeline");
  if (tween->_speedBased) throw std::logic_error("Sequence: a speed-based tween has no known length");
  for (const Tween* t = this; t; t = t->_parent)
    if (t == tween.get()) throw std::logic_error("Sequence: a sequence cannot contain itself");
  tween->_parent = this;
}

SequenceHandle Sequence::Add(Op op) {
  if (_initialized) throw std::logic_error("Sequence: it has started and can no longer be changed");
  bool placesTween = op.step == Step::Append || op.step == Step::Join || op.step == Step::Insert ||
                     op.step == Step::Prepend;
  if (placesTween) Adopt(op.tween);
  _ops.push_back(std::move(op));
  return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequenceHandle Sequence::Append(TweenHandle tween) { return Add({Step::Append, 0, std::move(tween), {}}); }
SequenceHandle Sequence::Join(TweenHandle tween) { return Add({Step::Join, 0, std::move(tween), {}}); }
SequenceHandle Sequence::Insert(double time, TweenHandle tween) {
  return Add({Step::Insert, std::max(0.0, time), std::move(tween), {}});
}
SequenceHandle Sequence::Prepend(TweenHandle tween) { return Add({Step::Prepend, 0, std::move(tween), {}}); }
SequenceHandle Sequence::AppendInterval(double seconds) { return Add({Step::Interval, std::max(0.0, seconds), nullptr, {}}); }
SequenceHandle Sequence::AppendCallback(std::function<void()> callback) {
  return Add({Step::Callback, 0, nullptr, std::move(callback)});
}
SequenceHandle Sequence::InsertCallback(double time, std::function<void()> callback) {
  return Add({Step::InsertCallback, std::max(0.0, time), nullptr, std::move(callback)});
}

double Sequence::Layout(std::vector<Item>* items) const {
  double end = 0;
  double lastStart = 0;
  auto spanOf = [](const Tween& t) {
    if (t._loops < 0 || t._speedBased)
      throw std::logic_error("Sequence: a tween in it became endless or speed-based after it was added");
    // Duration(), not the stored one: a sequence inside this one has not laid itself out yet.
    double loop = t.Duration();
    return loop > 0 ? loop * t._loops : 0.0;
  };
  auto place = [&](size_t index, double at) {
    const Tween& t = *_ops[index].tween;
    double span = spanOf(t);
    if (items) items->push_back({at + t._delay, span, _ops[index].tween, index});
    lastStart = at;
    end = std::max(end, at + t._delay + span);
  };
  for (size_t i = 0; i < _ops.size(); ++i) {
    const Op& op = _ops[i];
    switch (op.step) {
      case Step::Append: place(i, end); break;
      case Step::Join: place(i, lastStart); break;
      case Step::Insert: place(i, op.time); break;
      case Step::Prepend: {
        double shift = op.tween->_delay + spanOf(*op.tween);
        if (items)
          for (Item& item : *items) item.start += shift;
        end += shift;
        place(i, 0);
        break;
      }
      case Step::Interval:
        lastStart = end;
        end += op.time;
        break;
      case Step::Callback:
        if (items) items->push_back({end, 0, nullptr, i});
        break;
      case Step::InsertCallback:
        if (items) items->push_back({op.time, 0, nullptr, i});
        end = std::max(end, op.time);
        break;
    }
  }
  if (items)
    std::stable_sort(items->begin(), items->end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  return end;
}

double Sequence::Duration() const { return _initialized ? _duration : Layout(nullptr); }

void Sequence::OnStartup() {
  // A sequence's length is the sum of its parts; it cannot be set from a speed.
  _speedBased = false;
  _items.clear();
  _duration = Layout(&_items);
  _playhead = kBeforeStart;
}

void Sequence::PlaceChild(Item& item, double target) {
  Tween& child = *item.tween;
  if (!child._active) return;
  if (target + kTimeEpsilon < item.start) {
    // Not reached (yet, or any more after going back): it rests at its start.
    if (child._initialized && child._position > 0) child.Goto(0);
    return;
  }
  double time = std::max(0.0, target - item.start);
  if (time + kTimeEpsilon >= item.span) time = item.span;
  if (child._initialized && child._position == time) return;
  child.Goto(time);
}

void Sequence::Apply(double localTime, int64_t /*loop*/) {
  double target = localTime;
  if (_ease != Ease::Linear && _duration > 0)
    target = static_cast<double>(EaseValue(_ease, static_cast<float>(Progress(localTime)))) * _duration;
  uint64_t generation = Generation();
  double from = _playhead;
  // A callback counts as reached a hair early going either way (see kTimeEpsilon), and each
  // crossing is counted once since `from` and `target` are compared against the same shifted
  // point. Later tweens win over earlier ones on the same value going forwards, earlier ones going back.
  if (target >= from) {
    for (Item& item : _items) {
      if (item.tween) {
        PlaceChild(item, target);
      } else if (item.start - kTimeEpsilon > from && item.start - kTimeEpsilon <= target) {
        _playhead = item.start;
        if (auto& callback = _ops[item.op].callback) callback();
      }
      if (Stale(generation)) return;
    }
  } else {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
      Item& item = *it;
      if (item.tween) {
        PlaceChild(item, target);
      } else if (item.start + kTimeEpsilon >= target && item.start + kTimeEpsilon < from) {
        _playhead = item.start;
        if (auto& callback = _ops[item.op].callback) callback();
      }
      if (Stale(generation)) return;
    }
  }
  _playhead = target;
}

void Sequence::OnLoopBoundary(bool forward) {
  // A yoyo simply turns round; the other loop types jump back to the start.
  if (_loopType == LoopType::Yoyo) return;
  uint64_t generation = Generation();
  if (forward) {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
      if (!it->tween || !it->tween->_initialized) continue;
      // Incremental: every part reads its start again, so relative parts carry on from here.
      if (_loopType == LoopType::Incremental) it->tween->ResetForReplay();
      else it->tween->Goto(0);
      if (Stale(generation)) return;
    }
    _playhead = kBeforeStart;
  } else {
    for (Item& item : _items) {
      if (!item.tween) continue;
      item.tween->Goto(item.span);
      if (Stale(generation)) return;
    }
    _playhead = kAfterEnd;
  }
}

void Sequence::OnDied() {
  for (Op& op : _ops)
    if (op.tween) op.tween->Die();
}

void Sequence::ResetForReplay() {
  Tween::ResetForReplay();
  for (Op& op : _ops)
    if (op.tween) op.tween->ResetForReplay();
  _playhead = kBeforeStart;
}

void Sequence::ReleaseCallbacks() {
  Tween::ReleaseCallbacks();
  for (Op& op : _ops)
    if (op.tween) op.tween->ReleaseCallbacks();
  _ops.clear();
  _items.clear();
}

}  // namespace engine
