// Desktop answers to the device plugin's questions.
#include "game/services/native_utils_plugin_stub.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/application_info.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/sdk/desktop_device.h"

#include <filesystem>
#include <system_error>

namespace OstrelKit::Native {

// The data folder as plain text, the same folder under which GetCacheDirectory makes its own.
std::string NativeUtilsPlugin_Stub::GetDataDirectory() { return engine::DataFolder().string(); }

std::string NativeUtilsPlugin_Stub::GetCacheDirectory() {
  std::filesystem::path cache = engine::DataFolder() / "cache";
  std::error_code ignored;  // callers create files there and hear of a problem then
  // The error_code form reports a failure without throwing, and a folder that already exists is no
  // error. The path is returned either way, so a caller can't take it as proof that the folder is
  // there.
  std::filesystem::create_directories(cache, ignored);
  return cache.string();
}

std::string NativeUtilsPlugin_Stub::GetVersion() { return engine::ApplicationVersion(); }
// Answers with the same string as GetVersion, so the two can't be told apart here.
std::string NativeUtilsPlugin_Stub::GetBuildNumber() { return engine::ApplicationVersion(); }
float NativeUtilsPlugin_Stub::GetWidth() { return static_cast<float>(engine::Screen::Width()); }
float NativeUtilsPlugin_Stub::GetHeight() { return static_cast<float>(engine::Screen::Height()); }

void NativeUtilsPlugin_Stub::ShowWebView(const std::string& url) { engine::sdk::DesktopDevice::OpenUrl(url); }

std::string NativeUtilsPlugin_Stub::GetLanguage() { return engine::sdk::DesktopDevice::Language(); }

void NativeUtilsPlugin_Stub::OpenReview(const std::string& appId) {
  if (_storeDetailsPage.empty()) {
    engine::Logger::Warning("no store page is configured for this platform");
    return;
  }
  // The id is escaped as it joins the page address: "a&x=1" goes out as "id=a%26x%3D1" and can't
  // add a parameter of its own.
  engine::sdk::DesktopDevice::OpenUrl(StoreDetailsUrl(_storeDetailsPage, appId));
}

void NativeUtilsPlugin_Stub::OpenReviewDialog(const std::string&, const std::string&, const std::string&,
                                              const std::string&, const std::string&,
                                              std::function<void(bool)> callback) {
  // Runs before this method returns, so the caller must be ready for the answer by then. Calling
  // an empty std::function would throw, hence the check.
  if (callback) callback(false);
}

void NativeUtilsPlugin_Stub::Alert(const std::string& title, const std::string& message) {
  engine::Logger::Message(title + ": " + message);
}

}  // namespace OstrelKit::Native
