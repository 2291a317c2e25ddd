// The app-events wrapper: starts the app-events service and records an app activation once it
// runs. While the service covers the game with its own screens, game time stands still.
#pragma once

#include "game/services/i_third_party_sdk.h"

namespace Tandri::ThirdPartySdk {

class FacebookSdk : public IThirdPartySdk {
 public:
  // The service's own flag: ready once it has started.
  bool IsInitialized() const override;
  void Initialize(const ThirdPartySdkSettings& settings) override;
  void ApplyAppTrackingStatus(bool allowTracking) override;

 private:
  static void InitCallback();
  static void OnHideGame(bool isGameShown);
};

}  // namespace Tandri::ThirdPartySdk
