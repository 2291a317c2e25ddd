// One generator for the whole process, seeded from the clock unless a seed is given.
#include "engine/core/random.h"

#include <chrono>

namespace engine {

std::mt19937_64& Random::Generator() {
  static std::mt19937_64 generator(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(Generator());
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }

}  // namespace engine
