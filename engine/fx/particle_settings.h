// The authored description of a particle effect: how long it runs, what it emits and how each
// particle moves, grows and fades over its life. Effects are data (the emotions over a car, the
// hint on a parking space, a coin burst), so this is plain values with editor-style defaults.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

// A value picked at random between two bounds for each particle (a constant when they match).
struct ParticleRange {
  ParticleRange(float value = 0) : min(value), max(value) {}
  ParticleRange(float low, float high) : min(low), max(high) {}
  float Pick(std::mt19937& random) const;

  float min, max;
};

// A multiplier over a particle's life (t from 0 at birth to 1 at death), by keys (t, value)
// in order of time, joined linearly. No keys: 1 throughout.
struct ParticleCurve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

// A colour multiplier over a particle's life, by keys in order of time joined linearly. No
// keys: white.
struct ParticleGradient {
  struct Key {
    float time;
    Vec4 color;
  };
  std::vector<Key> keys;
  Vec4 Evaluate(float t) const;
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
};

enum class ParticleShapeKind {
  Point,   // from the emitter's origin in every direction
  Sphere,  // from inside a ball of `radius`, straight outward
  Cone,    // from a disc of `radius` across the emitter's forward (+Z) axis, within `angle` of it
};

struct ParticleShape {
  ParticleShapeKind kind = ParticleShapeKind::Cone;
  float radius = 1;
  float angle = 25;  // degrees from the axis to the cone's side
};

enum class ParticleSimulationSpace {
  Local,  // particles move with the emitter's object
  World,  // particles stay where they were emitted when the object moves
};

// What happens when the effect has stopped and its last particle (and those of its child
// effects) is gone.
enum class ParticleStopAction {
  None,
  Notify,  // every IParticleSystemStoppedListener on the object hears OnParticleSystemStopped
};

struct ParticleSettings {
  // --- timing ---
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  float startDelay = 0;
  bool playOnAwake = true;  // plays each time its object becomes active and enabled
  bool useUnscaledTime = false;

  // --- each particle at birth ---
  ParticleRange startLifetime{5};
  ParticleRange startSpeed{5};
  ParticleRange startSize{1};
  ParticleRange startRotation{0};  // degrees about the view axis
  Vec4 startColor{1};
  float angularVelocity = 0;  // degrees per second
  float gravityModifier = 0;  // times the world's gravity of 9.81 down

  // --- emission ---
  float rateOverTime = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;  // emission beyond this many live particles is dropped
  ParticleShape shape;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;

  // --- over each particle's life ---
  ParticleCurve sizeOverLifetime;
  ParticleGradient colorOverLifetime;

  // --- ending, randomness, drawing ---
  ParticleStopAction stopAction = ParticleStopAction::Notify;
  // Each play draws its seed from engine::Random (deterministic once that is seeded); with
  // autoRandomSeed off every play replays the same particles from randomSeed.
  bool autoRandomSeed = true;
  uint32_t randomSeed = 0;
  std::string texture;  // the image each particle is drawn with; empty draws a soft dot
};

}  // namespace engine
