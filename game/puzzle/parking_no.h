// Parking numbers: Free, then rows A to F of five (A1 = 1 ... F5 = 30). The name is what a car
// shows on its roof.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora::Main {

enum class ParkingNo : int32_t {
  Free = 0,
  A1 = 1, A2, A3, A4, A5,
  B1, B2, B3, B4, B5,
  C1, C2, C3, C4, C5,
  D1, D2, D3, D4, D5,
  E1, E2, E3, E4, E5,
  F1, F2, F3, F4, F5,
};

// "Free", "A1" ... "F5"; throws std::out_of_range for values outside the enumeration.
std::string ToString(ParkingNo number);
std::optional<ParkingNo> ParseParkingNo(std::string_view name);

}  // namespace Velmora::Main
