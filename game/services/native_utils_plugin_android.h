// The device plugin of the phone build. The rules live here (metrics in density-independent
// units, no safe-area insets, the vibration patterns, the store page); what only the phone's
// runtime can answer is left to the phone build, which derives from this class, supplies the
// runtime calls below and installs the result with NativeUtils::SetPlugin before first use.
#pragma once

#include "game/services/native_utils_plugin.h"

#include <cstdint>
#include <vector>

namespace OstrelKit::Native {

class NativeUtilsPlugin_Android : public NativeUtilsPlugin {
 public:
  float GetWidth() override;
  float GetHeight() override;
  float GetScale() override { return ReadDisplayMetrics().scaledDensity; }
  float GetSafeAreaTop() override { return 0.0f; }
  float GetSafeAreaBottom() override { return 0.0f; }
  void ShowWebView(const std::string& url) override { ViewUrl(url); }
  void OpenReview(const std::string& appId) override;
  void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                        const std::string& okButton, const std::string& cancelButton,
                        std::function<void(bool)> callback) override;
  void Alert(const std::string& title, const std::string& message) override;
  bool IsHapticFeedbackSupported() override { return true; }
  void HapticFeedback(FeedbackType type) override;

  // The store's app-details page without the query; the id is added under "id".
  static constexpr const char* StoreDetailsPage = "market://details";

 protected:
  struct DisplayMetrics {
    float widthPixels = 0;
    float heightPixels = 0;
    float scaledDensity = 1;
  };
  // --- supplied by the phone build through the engine's bridge to the phone runtime ---
  // GetDataDirectory, GetCacheDirectory (canonical paths of the activity's files and cache
  // folders), GetVersion (version name), GetBuildNumber (version code in decimal) and GetLanguage
  // (the default locale's language) stay abstract from the base.
  // The default display's metrics: the real metrics from API level 17, the ordinary ones below.
  virtual DisplayMetrics ReadDisplayMetrics() = 0;
  // Hands `url` to the system's handler.
  virtual void ViewUrl(const std::string& url) = 0;
  // A native alert with a positive and (when not empty) a negative button.
  virtual void ShowAlertDialog(const std::string& title, const std::string& message, const std::string& positive,
                               const std::string& negative, std::function<void(bool positive)> onButton) = 0;
  // One vibration of `milliseconds` at the default amplitude (a vibration effect from API level 26,
  // the older call below).
  virtual void VibrateOnce(int64_t milliseconds) = 0;
  // Alternating off and on durations, starting with off, played once.
  virtual void VibrateWaveform(const std::vector<int64_t>& pattern) = 0;
};

}  // namespace OstrelKit::Native
