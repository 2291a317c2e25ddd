// The attribution wrapper: starts the attribution service with the app token, in its sandbox
// environment in development builds so test installs never count as real ones.
#pragma once

#include "game/services/i_third_party_sdk.h"

namespace Tandri::ThirdPartySdk {

class AdjustSdk : public IThirdPartySdk {
 public:
  explicit AdjustSdk(bool developmentBuild);

  bool IsInitialized() const override { return _isInitialized; }
  void Initialize(const ThirdPartySdkSettings& settings) override;
  // Refusing tracking asks the service to erase what it holds about this device.
  void ApplyAppTrackingStatus(bool allowTracking) override;

 private:
  bool _developmentBuild;
  bool _isInitialized = false;
};

}  // namespace Tandri::ThirdPartySdk
