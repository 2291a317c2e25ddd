// Range-checked reads of JSON numbers. nlohmann's get<int>() silently wraps a value that doesn't fit
// (and a double too large for a float is undefined behaviour to convert), so everything that reads
// numbers from the device or from authored data checks here first.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

// True when `value` is a JSON number that converts to T without loss of range: integers for
// integral T (a fraction such as 2.5 is refused), any finite number in range for floating-point T.
template <class T>
bool JsonNumberFits(const nlohmann::json& value) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if constexpr (std::is_integral_v<T>) {
    if (value.is_number_unsigned()) {
      return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }
    if (value.is_number_integer()) {
      const std::int64_t number = value.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        return number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
      } else {
        // Only negative numbers are stored as signed, and those never fit.
        return number >= 0 &&
               static_cast<std::uint64_t>(number) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
      }
    }
    return false;
  } else {
    if (!value.is_number()) {
      return false;
    }
    const double number = value.get<double>();
    return std::isfinite(number) && std::fabs(number) <= static_cast<double>(std::numeric_limits<T>::max());
  }
}

}  // namespace engine
