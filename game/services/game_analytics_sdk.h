// The analytics wrapper: gives development builds a custom user id of their own (so the team's
// test devices can be told apart in the reports; release builds leave the service its own id),
// puts the service's component into the world and starts the service. It is ready once the
// service has its first remote configuration.
#pragma once

#include "engine/core/disposable.h"
#include "game/services/i_third_party_sdk.h"

namespace Tandri::ThirdPartySdk {

class GameAnalyticsSdk : public IThirdPartySdk {
 public:
  static constexpr const char* CustomIdKey = "Tandri.ThirdPartySdk.GameAnalyticsSdk.CustomId";

  explicit GameAnalyticsSdk(bool developmentBuild);
  ~GameAnalyticsSdk() override;
  GameAnalyticsSdk(const GameAnalyticsSdk&) = delete;
  GameAnalyticsSdk& operator=(const GameAnalyticsSdk&) = delete;

  bool IsInitialized() const override { return _isInitialized; }
  void Initialize(const ThirdPartySdkSettings& settings) override;
  void ApplyAppTrackingStatus(bool allowTracking) override;

 private:
  static std::string CustomId();

  bool _developmentBuild;
  bool _isInitialized = false;
  bool _started = false;  // the service object exists and the service was asked to start
  engine::Disposable _remoteConfigs;
};

}  // namespace Tandri::ThirdPartySdk
