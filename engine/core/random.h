// The global random generator: seedable so tests and replays are deterministic.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Float in [min, max].
  static float Range(float min, float max);
  // Integer in [min, max) like a slice bound; returns min when max <= min.
  static int Range(int min, int max);
  // Float in [0, 1].
  static float Value();
  static std::mt19937_64& Generator();
};

}  // namespace engine
