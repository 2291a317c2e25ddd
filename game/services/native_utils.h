// Device facts and device hand-offs through the platform's plugin. This desktop build uses the
// stub plugin; a phone build installs its own (see NativeUtilsPlugin_Android) before first use.
#pragma once

#include "game/services/native_utils_plugin.h"

#include <memory>

namespace OstrelKit::Native {

class NativeUtils {
 public:
  static std::string GetDataDirectory() { return Plugin().GetDataDirectory(); }
  static std::string GetCacheDirectory() { return Plugin().GetCacheDirectory(); }
  static std::string GetVersion() { return Plugin().GetVersion(); }
  static std::string GetBuildNumber() { return Plugin().GetBuildNumber(); }
  static float GetWidth() { return Plugin().GetWidth(); }
  static float GetHeight() { return Plugin().GetHeight(); }
  static float GetScale() { return Plugin().GetScale(); }
  static float GetSafeAreaTop() { return Plugin().GetSafeAreaTop(); }
  static float GetSafeAreaBottom() { return Plugin().GetSafeAreaBottom(); }
  static void ShowWebView(const std::string& url) { Plugin().ShowWebView(url); }
  static std::string GetLanguage() { return Plugin().GetLanguage(); }
  static void OpenReview(const std::string& appId) { Plugin().OpenReview(appId); }
  static void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                               const std::string& okButton, const std::string& cancelButton,
                               std::function<void(bool)> callback) {
    Plugin().OpenReviewDialog(appId, title, message, okButton, cancelButton, std::move(callback));
  }
  static void Alert(const std::string& title, const std::string& message) { Plugin().Alert(title, message); }
  static bool IsHapticFeedbackSupported() { return Plugin().IsHapticFeedbackSupported(); }
  static void HapticFeedback(FeedbackType type) { Plugin().HapticFeedback(type); }

  // Replaces the plugin (a phone build's own, or a test's); null goes back to the default.
  static void SetPlugin(std::unique_ptr<NativeUtilsPlugin> plugin);

 private:
  // The plugin, made on first use.
  static NativeUtilsPlugin& Plugin();
  static inline std::unique_ptr<NativeUtilsPlugin> plugin;
};

}  // namespace OstrelKit::Native
