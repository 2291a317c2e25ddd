// The start-up scene's flow: start the outside services, wait until they are all ready or five
// seconds of game time have passed, then replace this scene with "Main".
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"

namespace Velmora::Splash {

class SplashScene : public engine::Component {
 public:
  static constexpr double ReadinessTimeoutSeconds = 5.0;

 protected:
  void Start() override;

 private:
  engine::Task<> MainLoop(engine::CancellationToken ct);
};

}  // namespace Velmora::Splash
