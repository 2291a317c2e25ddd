// Value tweens: how each value type blends, offsets and measures itself.
#include "engine/tween/value_tween.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// --- blending between two values by an eased progress (which may overshoot 0..1) ---
template <class T>
T Blend(const T& a, const T& b, float e) {
  return a + (b - a) * e;
}
double Blend(double a, double b, float e) { return a + (b - a) * static_cast<double>(e); }
int Blend(int a, int b, float e) {
  double exact = a + (static_cast<double>(b) - a) * static_cast<double>(e);
  return static_cast<int>(std::lround(exact));
}
Quat Blend(const Quat& a, const Quat& b, float e) { return glm::normalize(glm::slerp(a, b, e)); }

// --- relative end values ---
template <class T>
T Offset(const T& start, const T& by) {
  return start + by;
}
// A relative rotation turns about the object's own axes, as Transform::Rotate does.
Quat Offset(const Quat& start, const Quat& by) { return start * by; }

// --- where loop `loop` starts for incremental loops: the whole change, that many times ---
template <class T>
T IncrementalStart(const T& start, const T& end, int64_t loop) {
  return start + (end - start) * static_cast<float>(loop);
}
double IncrementalStart(double start, double end, int64_t loop) {
  return start + (end - start) * static_cast<double>(loop);
}
int IncrementalStart(int start, int end, int64_t loop) {
  return static_cast<int>(start + (static_cast<int64_t>(end) - start) * loop);
}
Quat IncrementalStart(const Quat& start, const Quat& end, int64_t loop) {
  Quat change = glm::inverse(start) * end;
  float angle = glm::angle(change);
  if (angle < 1e-6f) return start;
  return glm::normalize(start * glm::angleAxis(angle * static_cast<float>(loop), glm::axis(change)));
}

// --- distance one loop covers, for speed-based tweens ---
double Span(float a, float b) { return std::abs(static_cast<double>(b) - a); }
double Span(double a, double b) { return std::abs(b - a); }
double Span(int a, int b) { return std::abs(static_cast<double>(b) - a); }
template <class V>
double Span(const V& a, const V& b) {
  return glm::length(b - a);
}
// Degrees along the shortest way round.
double Span(const Quat& a, const Quat& b) {
  float cosine = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0 * std::acos(static_cast<double>(cosine)));
}

}  // namespace

template <TweenValue T>
ValueTween<T>::ValueTween(World& world, Getter getter, Setter setter, T endValue, double duration)
    : Tween(world, duration), _getter(std::move(getter)), _setter(std::move(setter)), _target(endValue) {
  if (!_getter || !_setter) throw std::invalid_argument("a value tween needs both a getter and a setter");
}

template <TweenValue T>
void ValueTween<T>::OnStartup() {
  _start = _getter();
  _end = _relative ? Offset(_start, _target) : _target;
}

template <TweenValue T>
void ValueTween<T>::Apply(double localTime, int64_t loop) {
  float eased = EaseValue(_ease, static_cast<float>(Progress(localTime)));
  if (_loopType == LoopType::Incremental && loop > 0) {
    _setter(Blend(IncrementalStart(_start, _end, loop), IncrementalStart(_start, _end, loop + 1), eased));
  } else {
    _setter(Blend(_start, _end, eased));
  }
}

template <TweenValue T>
double ValueTween<T>::Distance() const {
  return Span(_start, _end);
}

template <TweenValue T>
void ValueTween<T>::ReleaseCallbacks() {
  Tween::ReleaseCallbacks();
  // The getter and setter usually hold the target by reference; a dead tween must not keep
  // anything alive through them.
  _getter = nullptr;
  _setter = nullptr;
}

template class ValueTween<float>;
template class ValueTween<double>;
template class ValueTween<int>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Vec4>;
template class ValueTween<Quat>;

}  // namespace engine
