// The world system that plays every live tween, once a frame after the Update-timing task
// continuations, by the frame's scaled time (or unscaled, for tweens set to ignore the time
// scale). Tweens made during the pass start moving next frame; tweens inside sequences are
// played by their sequence, not from here.
#pragma once

#include "engine/core/world.h"
#include "engine/tween/tween.h"

#include <vector>

namespace engine {

class TweenSystem : public WorldSystem {
 public:
  static constexpr int kOrder = 200;

  explicit TweenSystem(World& world) : _world(world) {}
  static TweenSystem& Of(World& world) { return world.GetSystem<TweenSystem>(); }

  // Starts playing a new tween from the next pass (the Tweens factories do this; adding a tween
  // a second time does nothing).
  void Add(TweenHandle tween);
  // Kills every top-level tween (sequences take their parts with them). Tweens made by the
  // OnKill/OnComplete callbacks this runs survive it.
  void KillAll(bool complete = false);
  // Live top-level tweens; a sequence counts once.
  int ActiveCount() const;
  // Only a hint: room is reserved so a level's opening burst of tweens does not reallocate.
  void SetCapacity(int tweens, int sequences);

  void OnAdvance() override;
  void OnShutdown() override;

 private:
  // Drops dead tweens (and releases their callbacks) and those now owned by a sequence. Only
  // run where no tween callback can be on the stack.
  void Sweep();

  World& _world;
  std::vector<TweenHandle> _tweens;
  bool _shuttingDown = false;
};

}  // namespace engine
