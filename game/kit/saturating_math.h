// Sums for counts that must never wrap around (coins, stars, progress): past the largest or the
// smallest int a sum stays there, as a wrapped count would turn a fortune into a debt.
#pragma once

#include <limits>

namespace OstrelKit::Common {

inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline int SaturatingSubtract(int a, int b) {
  int difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace OstrelKit::Common
