// The home screen's backdrop: while the home screen is up, the lot of the level the play button
// will start stands behind it, its queued cars rolling in, so the first thing a player sees is
// the game itself. Only scenery: it is never initialised as a stage, takes no taps and goes when
// the home screen does.
#pragma once

#include "engine/core/world.h"
#include "game/puzzle/level_master.h"

#include <memory>

namespace Velmora::Main {

class HomeBackdrop : public engine::Component {
 public:
  // Editor-set.
  std::shared_ptr<const LevelMaster> _levelMaster;

  engine::SceneObject* Lot() const { return _lot.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::SceneObject> _lot;
};

}  // namespace Velmora::Main
