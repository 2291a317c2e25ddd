// The device plugin for platforms without a phone runtime (this desktop build): the engine's data
// folder, the build's version, the screen size in pixels at scale 1, no safe-area insets, the
// user's language, web pages and the store page opened by the desktop's own handler, and no
// dialogs or vibration.
#pragma once

#include "game/services/native_utils_plugin.h"

namespace OstrelKit::Native {

class NativeUtilsPlugin_Stub : public NativeUtilsPlugin {
 public:
  // `storeDetailsPage` is the web address of the store's app-details page ("https://.../details");
  // without one OpenReview has nowhere to go and only says so in the log.
  explicit NativeUtilsPlugin_Stub(std::string storeDetailsPage = {}) : _storeDetailsPage(std::move(storeDetailsPage)) {}

  std::string GetDataDirectory() override;
  // "cache" inside the data folder: per user, and never a shared temporary folder another
  // account could prepare.
  std::string GetCacheDirectory() override;
  std::string GetVersion() override;
  std::string GetBuildNumber() override;
  float GetWidth() override;
  float GetHeight() override;
  float GetScale() override { return 1.0f; }
  float GetSafeAreaTop() override { return 0.0f; }
  float GetSafeAreaBottom() override { return 0.0f; }
  // Only http and https addresses are opened; anything else is refused with a warning.
  void ShowWebView(const std::string& url) override;
  std::string GetLanguage() override;
  void OpenReview(const std::string& appId) override;
  // No dialog can be shown here, so the answer is "cancelled" at once rather than never.
  void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                        const std::string& okButton, const std::string& cancelButton,
                        std::function<void(bool)> callback) override;
  void Alert(const std::string& title, const std::string& message) override;
  bool IsHapticFeedbackSupported() override { return false; }
  void HapticFeedback(FeedbackType) override {}

 private:
  std::string _storeDetailsPage;
};

}  // namespace OstrelKit::Native
