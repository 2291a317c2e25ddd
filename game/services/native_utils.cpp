// The plugin behind NativeUtils, and the store page address both plugins use.
#include "game/services/native_utils.h"

#include "game/services/native_utils_plugin_stub.h"

#include <fmt/format.h>

#include <cctype>

namespace OstrelKit::Native {

// Holds the one plugin behind NativeUtils and creates the stub whenever none is set, so after
// SetPlugin(nullptr) the next call brings the stub back.
NativeUtilsPlugin& NativeUtils::Plugin() {
  if (!plugin) plugin = std::make_unique<NativeUtilsPlugin_Stub>();
  return *plugin;
}

void NativeUtils::SetPlugin(std::unique_ptr<NativeUtilsPlugin> replacement) { plugin = std::move(replacement); }

std::string StoreDetailsUrl(const std::string& detailsPage, const std::string& appId) {
  std::string encoded;
  // The unsigned type keeps bytes above 127 valid for isalnum and two digits long: "a&b" becomes
  // "a%26b".
  for (unsigned char c : appId) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~')
      encoded += static_cast<char>(c);
    else
      encoded += fmt::format("%{:02X}", c);
  }
  return detailsPage + "?id=" + encoded;
}

}  // namespace OstrelKit::Native
