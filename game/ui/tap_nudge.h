// A tap on a car that cannot be selected right now (still on its road, driving, or locked by the
// tutorial) makes that car give a little hop, so the tap is seen to have landed. Listens to the
// pointer trigger on its own object, next to the in-game input area; it decides nothing else.
#pragma once

#include "engine/core/world.h"

namespace Velmora::Main {

class TapNudge : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace Velmora::Main
