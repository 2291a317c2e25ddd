// What the service manager needs of every outside-service wrapper: start it, learn when it is
// ready, and pass the player's tracking consent on.
#pragma once

namespace Tandri::ThirdPartySdk {

class ThirdPartySdkSettings;

class IThirdPartySdk {
 public:
  virtual ~IThirdPartySdk() = default;
  // The wrapper's service has reported that it is ready.
  virtual bool IsInitialized() const = 0;
  // Starts the service; may return before it is ready.
  virtual void Initialize(const ThirdPartySdkSettings& settings) = 0;
  virtual void ApplyAppTrackingStatus(bool allowTracking) = 0;
};

}  // namespace Tandri::ThirdPartySdk
