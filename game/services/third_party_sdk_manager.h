// Owner of the outside-service wrappers. The start-up scene calls Initialize once; the manager
// lives on a scene object that survives scene loads, loads the "ThirdPartySdkSettings" asset and
// starts advertising, attribution, app events and analytics strictly one after another, each only
// once the one before has reported ready, then raises IsInitialized (polled by the start-up scene
// every frame). A service that never reports ready holds the chain there for the rest of the run.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/services/i_third_party_sdk.h"
#include "game/services/max_sdk.h"
#include "game/services/third_party_sdk_settings.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Tandri::ThirdPartySdk {

class ThirdPartySdkManager : public engine::Component {
 public:
  // Starts the services unless they are ready already or being started; `onInitialized` (may be
  // empty) runs once, when the last wrapper is ready. Returns at once.
  static void Initialize(std::function<void()> onInitialized = {});
  static bool IsInitialized() { return _isInitialized; }
  // The advertising wrapper, or null until the start has loaded the settings.
  static ::Tandri::ThirdPartySdk::MaxSdk* MaxSdk() { return _maxSdk; }

  // The live manager, found in the loaded scenes or made on a new object "ThirdPartySdkManager";
  // either way its object is kept across scene loads.
  static ThirdPartySdkManager& FindOrCreateInstance();

  // Tests: forgets the run-wide state (readiness, the start in progress) so a fresh world can
  // start again. The game itself never restarts the services.
  static void ResetForTests();

 protected:
  void OnDestroy() override;

 private:
  engine::Task<> InitializeSdk(std::function<void()> onInitialized, engine::CancellationToken token);

  static inline engine::Ref<ThirdPartySdkManager> _instance;
  static inline bool _isInitialized = false;
  static inline bool _starting = false;
  static inline ::Tandri::ThirdPartySdk::MaxSdk* _maxSdk = nullptr;

  std::optional<ThirdPartySdkSettings> _settings;
  std::array<std::unique_ptr<IThirdPartySdk>, 4> _sdks;
  bool _runsTheStart = false;
};

}  // namespace Tandri::ThirdPartySdk
