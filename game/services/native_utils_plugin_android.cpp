// The phone plugin's rules over its runtime calls.
#include "game/services/native_utils_plugin_android.h"

namespace OstrelKit::Native {

// Turns requests into the runtime calls that a derived class supplies: sizes come from the display
// metrics, pages go through ViewUrl and feedback becomes vibration. The review dialog leads into
// OpenReview on a positive answer.
float NativeUtilsPlugin_Android::GetWidth() {
  DisplayMetrics metrics = ReadDisplayMetrics();
  // 1080 pixels at density 3 give a width of 360.
  return metrics.widthPixels / metrics.scaledDensity;
}

float NativeUtilsPlugin_Android::GetHeight() {
  DisplayMetrics metrics = ReadDisplayMetrics();
  return metrics.heightPixels / metrics.scaledDensity;
}

void NativeUtilsPlugin_Android::OpenReview(const std::string& appId) {
  ViewUrl(StoreDetailsUrl(StoreDetailsPage, appId));
}

void NativeUtilsPlugin_Android::OpenReviewDialog(const std::string& appId, const std::string& title,
                                                 const std::string& message, const std::string& okButton,
                                                 const std::string& cancelButton, std::function<void(bool)> callback) {
  // The button may be pressed after this method has returned, so appId and the callback are kept
  // by value.
  ShowAlertDialog(title, message, okButton, cancelButton, [this, appId, callback = std::move(callback)](bool positive) {
    if (positive) OpenReview(appId);
    if (callback) callback(positive);
  });
}

void NativeUtilsPlugin_Android::Alert(const std::string& title, const std::string& message) {
  // The empty negative text leaves a single button, and nobody is told of the press.
  ShowAlertDialog(title, message, "OK", {}, {});
}

void NativeUtilsPlugin_Android::HapticFeedback(FeedbackType type) {
  switch (type) {
    case FeedbackType::ImpactLight:
    case FeedbackType::Selection:
      VibrateOnce(1);
      break;
    case FeedbackType::ImpactMedium:
      VibrateOnce(5);
      break;
    case FeedbackType::ImpactHeavy:
      VibrateOnce(10);
      break;
    case FeedbackType::NotificationSuccess:
      // Starts without a delay: 5 ms on, 100 off, 5 on, so two pulses.
      VibrateWaveform({0, 5, 100, 5});
      break;
    case FeedbackType::NotificationWarning:
      VibrateWaveform({0, 5, 200, 5});
      break;
    case FeedbackType::NotificationError:
      // Three pulses with 50 ms gaps set an error apart from the two-pulse patterns.
      VibrateWaveform({0, 5, 50, 5, 50, 5});
      break;
    default:
      break;
  }
}

}  // namespace OstrelKit::Native
