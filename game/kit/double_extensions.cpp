// Readable numbers and the suffix table behind them.
#include "game/kit/double_extensions.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Built on first use, never changed afterwards; main thread only.
std::unique_ptr<std::vector<std::string>> g_suffixes;

const std::vector<std::string>& Suffixes() {
  if (!g_suffixes) {
    auto table = std::make_unique<std::vector<std::string>>(
        std::vector<std::string>{"", "k", "M", "G", "T", "P", "E", "Z", "Y"});
    // A space first so that the first round gives single letters; "k" is left out because it
    // already means thousands.
    const std::string alphabet = " abcdefghijlmnopqrstuvwxyz";
    for (size_t i = 0; i < alphabet.size(); ++i)
      for (size_t j = 1; j < alphabet.size(); ++j) {
        std::string pair;
        if (alphabet[i] != ' ') pair += alphabet[i];
        pair += alphabet[j];
        table->push_back(pair);
      }
    table->resize(308);  // a double's exponent stops at 308
    g_suffixes = std::move(table);
  }
  return *g_suffixes;
}

// At most two decimals, no trailing zeros, no separator for whole values.
std::string FormatUpToTwoDecimals(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string DoubleExtensions::LevelToSuffix(int level) {
  const auto& table = Suffixes();
  if (level < 0 || level >= static_cast<int>(table.size()))
    throw std::out_of_range("LevelToSuffix: level " + std::to_string(level) + " is outside 0-307");
  return table[static_cast<size_t>(level)];
}

std::string DoubleExtensions::ToReadableString(double d) {
  if (!(d > 0)) return "0";
  if (d <= 1000) return std::to_string(static_cast<long long>(d));
  // Scientific form with two rounded decimals ("1.23E+04"): the rounding may carry into the
  // exponent, so 999999 becomes 1.00E+06 and reads "1M".
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.2E", d);
  std::string text = scientific;
  float mantissa = std::stof(text.substr(0, 4));
  int exponent = std::stoi(text.substr(text.find('E') + 1));
  for (int i = 0; i < exponent % 3; ++i) mantissa *= 10.0f;
  return FormatUpToTwoDecimals(mantissa) + LevelToSuffix(exponent / 3);
}
