// Sampling the authored ranges and the over-life curves.
#include "engine/fx/particle_settings.h"

#include <algorithm>

namespace engine {
namespace {

// Linear interpolation over keys sorted by time, holding the end values outside them.
template <class Keys, class Value, class Get>
Value Sample(const Keys& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
  return get(keys.back());
}

}  // namespace

float ParticleRange::Pick(std::mt19937& random) const {
  if (max <= min) return min;
  return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

float ParticleCurve::Evaluate(float t) const {
  return Sample(keys, t, 1.0f, [](const Key& k) { return k.value; });
}

Vec4 ParticleGradient::Evaluate(float t) const {
  return Sample(keys, t, Vec4(1), [](const Key& k) { return k.color; });
}

}  // namespace engine
