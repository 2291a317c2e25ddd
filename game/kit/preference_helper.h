// Booleans in the preference store, kept as the integers 1 and 0.
#pragma once

#include <string_view>

namespace OstrelKit::Common {

class PreferenceHelper {
 public:
  // True only when the stored integer is exactly 1; a missing key reads as the default.
  static bool GetBool(std::string_view key, bool defaultValue);
  // Stores 1 or 0 in memory; the owner flushes when it chooses.
  static void SetBool(std::string_view key, bool value);
};

}  // namespace OstrelKit::Common
