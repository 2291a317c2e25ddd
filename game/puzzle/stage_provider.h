// Builds the stage of a level from its template, keeping at most one stage alive.
#pragma once

#include "engine/core/world.h"
#include "game/puzzle/stage.h"

#include <memory>

namespace engine {
class TileCache;
}

namespace Velmora {
class LevelData;
}

namespace Velmora::Main {

class StageProvider : public engine::Component {
 public:
  // Destroys the previous stage at once, instantiates the level's template at the top of the
  // scene with the template's own placement, and returns it (not yet initialised). Its graph
  // shares one tile cache with every stage built here before: where a lot's tiles see the same
  // cells as an earlier level's (the open ground round the cars), its first scan builds nothing.
  Stage& CreateStage(const LevelData& levelData);
  Stage* CurrentStage() const { return _stage.Get(); }

 private:
  engine::Ref<Stage> _stage;
  std::shared_ptr<engine::TileCache> _tiles;
};

}  // namespace Velmora::Main
