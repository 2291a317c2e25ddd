// A tween of one value read and written through a getter and a setter: numbers, vectors,
// colours and rotations. Made through Tweens::To and the transform shortcuts.
#pragma once

#include "engine/core/math.h"
#include "engine/tween/tween.h"

#include <concepts>
#include <functional>

namespace engine {

// The value types a tween can drive. Integers are eased as reals and rounded, so a score counter
// ticks through every whole number; rotations take the shortest way round.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, int> ||
                     std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Vec4> ||
                     std::same_as<T, Quat>;

template <TweenValue T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  ValueTween(World& world, Getter getter, Setter setter, T endValue, double duration);

  // What the tween runs between, once it has started.
  const T& StartValue() const { return _start; }
  const T& EndValue() const { return _end; }

 protected:
  void OnStartup() override;
  void Apply(double localTime, int64_t loop) override;
  double Distance() const override;
  void ReleaseCallbacks() override;

 private:
  Getter _getter;
  Setter _setter;
  T _target;
  T _start{};
  T _end{};
};

extern template class ValueTween<float>;
extern template class ValueTween<double>;
extern template class ValueTween<int>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Vec4>;
extern template class ValueTween<Quat>;

}  // namespace engine
