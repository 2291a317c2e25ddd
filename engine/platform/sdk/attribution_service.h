// Stand-in for the outside attribution service: it is started once with a configuration and can
// be asked to forget this device. It keeps what it was given for tests and never logs the app
// token, which is an account secret. No network.
#pragma once

#include <string>

namespace engine::sdk {

enum class AttributionEnvironment { Sandbox = 0, Production = 1 };

struct AttributionConfig {
  AttributionConfig(std::string token, AttributionEnvironment env) : appToken(std::move(token)), environment(env) {}
  std::string appToken;
  AttributionEnvironment environment;
  bool sendInBackground = false;
};

class AttributionService {
 public:
  static void Start(const AttributionConfig& config);
  static void ForgetThisDevice();

  // Tests.
  static bool IsStarted();
  static int StartCalls();
  // The configuration of the last Start; only meaningful when IsStarted().
  static const AttributionConfig& LastConfig();
  static bool IsDeviceForgotten();
  static void Reset();
};

}  // namespace engine::sdk
