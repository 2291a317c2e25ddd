// The frame's particle step: simulates every active particle system once a frame, after the
// animators, then announces the plays that have ended. Announcing after every system has moved
// lets a parent wait for its child systems, and lets a listener start or stop effects safely.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/world.h"

#include <vector>

namespace engine {

class ParticleSystem;

class ParticleSimulation : public WorldSystem {
 public:
  static constexpr int kOrder = 220;

  explicit ParticleSimulation(World& world) : _world(world) {}
  static ParticleSimulation& Of(World& world) { return world.GetSystem<ParticleSimulation>(); }

  // Particle systems add themselves when they awake.
  void Add(ParticleSystem& system);
  void OnAdvance() override;

 private:
  World& _world;
  std::vector<Ref<ParticleSystem>> _systems;
};

}  // namespace engine
