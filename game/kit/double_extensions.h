// Large amounts in a short readable form with thousands suffixes: 1234 -> "1.23k", 2.5e9 -> "2.5G".
#pragma once

#include <string>

class DoubleExtensions {
 public:
  // "0" for amounts up to zero; whole units up to 1000; above that three significant digits and
  // the suffix of the amount's thousands level.
  static std::string ToReadableString(double d);
  // "" for level 0, then k, M, G, T, P, E, Z, Y and generated letters (a..z without k, then
  // aa..az, ba..bz, ...) up to level 307. Throws std::out_of_range outside 0-307.
  static std::string LevelToSuffix(int level);
};
