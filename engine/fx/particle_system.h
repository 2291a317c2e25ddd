// A particle effect on an object: emits particles by its settings while playing and moves them
// every frame in the particle step of the frame (ParticleSimulation), by scaled time. The
// renderer reads Particles() and SimulationToWorld().
//
// Play and stop:
//   Play       starts a play unless one is running; a system stopped earlier starts over.
//   Stop       ends emission at once; live particles finish their lives, unless `clear`.
//   Finished   a non-looping system ends emission after `duration` by itself.
// When a play is over — emission ended and the last particle of this system and of its child
// systems gone — the components of its object that are IParticleSystemStoppedListener hear it,
// exactly once per play (if settings.stopAction is Notify). Deactivating the object ends the
// play silently and clears its particles.
//
// Settings are read as the system runs, so code may change them after adding the component;
// only the random seed is fixed when a play starts.
#pragma once

#include "engine/core/component.h"
#include "engine/fx/particle_settings.h"

#include <random>
#include <vector>

namespace engine {

struct Particle {
  Vec3 position{0};  // in the simulation space (see SimulationToWorld)
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float size = 1;
  Vec4 startColor{1};
  Vec4 color{1};
  float rotation = 0;  // degrees
};

class ParticleSystem : public Component {
 public:
  ParticleSettings settings;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  // Removes the live particles; emission goes on if playing.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  // From Play until Stop, or until a finished non-looping system's last particle is gone.
  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  // Emitting or holding particles; withChildren counts the systems below it too.
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& Particles() const { return _particles; }
  // Where particle positions are measured: the object's local-to-world matrix for local
  // simulation, identity for world simulation.
  Mat4 SimulationToWorld() const;

  // One step of `seconds`; the particle step of the frame calls it.
  void Simulate(double seconds);
  // True once when the current play has ended and should be announced; the particle step asks
  // after every system has simulated, so child systems count.
  bool TakeStopNotification();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartPlay();
  void Spawn(int count);
  void RunEmission(double seconds);

  std::vector<Particle> _particles;
  std::vector<bool> _burstFired;  // per burst, in the current cycle
  std::mt19937 _random;
  double _sincePlay = 0;   // seconds since Play, start delay included
  double _cycleTime = 0;   // seconds into the current emission cycle
  double _rateCarry = 0;   // fractional particles owed by the rate
  bool _playing = false;
  bool _emitting = false;
  bool _stopPending = false;  // a play has begun and its end has not been announced
};

}  // namespace engine
