// Names of parking numbers.
#include "game/puzzle/parking_no.h"

#include <stdexcept>

namespace Velmora::Main {

// Converts between numbers and names in rows of five, each function undoing the other: 8 gives row
// 1 and digit 3, so "B3", and parsing that computes 5 * 1 + 3.
std::string ToString(ParkingNo number) {
  int value = static_cast<int>(number);
  if (value == 0) return "Free";
  if (value < 1 || value > 30) throw std::out_of_range("ParkingNo " + std::to_string(value) + " is not a parking number");
  int row = (value - 1) / 5, digit = (value - 1) % 5 + 1;
  return std::string(1, static_cast<char>('A' + row)) + std::to_string(digit);
}

std::optional<ParkingNo> ParseParkingNo(std::string_view name) {
  if (name == "Free") return ParkingNo::Free;
  // Lower case or any other length gives nullopt, not an exception.
  if (name.size() != 2 || name[0] < 'A' || name[0] > 'F' || name[1] < '1' || name[1] > '5') return std::nullopt;
  return static_cast<ParkingNo>(5 * (name[0] - 'A') + (name[1] - '0'));
}

}  // namespace Velmora::Main
