// The bounds on every JSON file the game reads, in one place. Data on the device (saves,
// preferences) and authored data alike can be damaged or hostile; these limits keep any such file
// from costing more than a little memory and time before it is refused by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace engine {

struct JsonLimits {
  std::size_t maxBytes = 1u << 20;
  // Arrays and objects inside one another; the top level is depth 1.
  std::size_t maxDepth = 64;
  // Of any string, keys included, in bytes.
  std::size_t maxStringBytes = 64u * 1024;
  // Elements of one array or members of one object.
  std::size_t maxElements = 10'000;
  // Values in the whole document (every element, member, string and number counts).
  std::size_t maxValues = 100'000;
  // The range of integers a file may hold at all; a reader still checks its own type.
  std::int64_t minInteger = std::numeric_limits<std::int32_t>::min();
  std::int64_t maxInteger = std::numeric_limits<std::int32_t>::max();

  // Authored data under assets/ (stage files, the catalogue, materials, power-ups, settings).
  static JsonLimits Asset() { return {}; }
  // The save file. Its integers may be 64 bits wide: it keeps such values as "long", and a key
  // holding a number too wide for its type is one damaged entry, repaired on its own, not a
  // damaged file.
  // A save holds a dozen keys and an inventory of a few items, so a thousand elements or members
  // and twenty thousand values leave room for years of growth.
  static JsonLimits SaveFile() {
    JsonLimits limits = KeyedFile();
    limits.maxBytes = 4u << 20;
    limits.maxElements = 1'000;
    limits.maxValues = 20'000;
    return limits;
  }
  // The preference store: a handful of ints, floats and short strings.
  static JsonLimits Preferences() { return KeyedFile(); }
  // The common bounds of the keyed files on the device.
  static JsonLimits KeyedFile() {
    JsonLimits limits;
    limits.minInteger = std::numeric_limits<std::int64_t>::min();
    limits.maxInteger = std::numeric_limits<std::int64_t>::max();
    return limits;
  }
  // A record kept as JSON text inside one preference.
  static JsonLimits PreferenceRecord() {
    JsonLimits limits;
    limits.maxBytes = limits.maxStringBytes;
    limits.maxValues = 10'000;
    return limits;
  }
};

}  // namespace engine
