// Builds the stage of a level from its template, keeping at most one stage alive.
#pragma once

#include "engine/core/world.h"
#include "game/puzzle/stage.h"

namespace Velmora {
class LevelData;
}

namespace Velmora::Main {

class StageProvider : public engine::Component {
 public:
  // Destroys the previous stage at once, instantiates the level's template at the top of the
  // scene with the template's own placement, and returns it (not yet initialised).
  Stage& CreateStage(const LevelData& levelData);
  Stage* CurrentStage() const { return _stage.Get(); }

 private:
  engine::Ref<Stage> _stage;
};

}  // namespace Velmora::Main
