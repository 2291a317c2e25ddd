// Emission, movement and the life of a play of one particle system.
#include "engine/fx/particle_system.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_simulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Runs one particle effect: births particles from a random shape, ages and moves them, and tracks
// when a play has ended. Each frame ParticleSimulation calls Simulate, which moves the live
// particles first and then lets RunEmission turn elapsed time into a count for Spawn. Once every
// system has moved, it calls TakeStopNotification. The flags _playing, _emitting and _stopPending
// carry a play from StartPlay to its announcement, and stay separate because particles outlive
// emission.
constexpr float kGravity = 9.81f;
// A cycle shorter than this is stretched to it, so a zero duration cannot spin the cycle loop.
constexpr double kShortestCycle = 1e-3;
// Bounds the cycles one (very long) step may run through on a looping system.
constexpr int kMaxCyclesPerStep = 1000;
// Rate emission accumulates fractions; this absorbs the rounding of summing many small steps,
// so 10 per second for 1 s of 1/30 s frames is 10, not 9.
constexpr double kCountSlack = 1e-6;

float Uniform(std::mt19937& random) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); }

// Uniform over the sphere: z is drawn evenly from -1 to 1 and r is the radius of the circle at
// that height. With z = 0.6, r is 0.8, so the vector has length 1.
Vec3 RandomDirection(std::mt19937& random) {
  float z = 2.0f * Uniform(random) - 1.0f;
  float phi = 2.0f * std::numbers::pi_v<float> * Uniform(random);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Where a particle is born and which way it flies, in the emitter's local space.
void SampleShape(const ParticleShape& shape, std::mt19937& random, Vec3& position, Vec3& direction) {
  switch (shape.kind) {
    case ParticleShapeKind::Point:
      position = Vec3(0);
      direction = RandomDirection(random);
      return;
    case ParticleShapeKind::Sphere: {
      direction = RandomDirection(random);
      // The cube root spreads births evenly through the ball's volume instead of crowding the
      // centre: a draw of 0.125 lands at half the radius.
      position = direction * (std::max(0.0f, shape.radius) * std::cbrt(Uniform(random)));
      return;
    }
    case ParticleShapeKind::Cone: {
      float ring = 2.0f * std::numbers::pi_v<float> * Uniform(random);
      // Area grows with the square of the radius, hence the square root: a draw of 0.25 lands at
      // half the radius.
      float reach = std::max(0.0f, shape.radius) * std::sqrt(Uniform(random));
      position = {reach * std::cos(ring), reach * std::sin(ring), 0};
      // Uniform over the cap of directions within `angle` of +Z.
      float cosLimit = std::cos(glm::radians(std::clamp(shape.angle, 0.0f, 180.0f)));
      // At an angle of 60 degrees cosLimit is 0.5, so cosTheta runs from 1 down to 0.5. At angle 0
      // it stays 1 and particles fly straight along +Z.
      float cosTheta = 1.0f - Uniform(random) * (1.0f - cosLimit);
      float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
      float around = 2.0f * std::numbers::pi_v<float> * Uniform(random);
      direction = {sinTheta * std::cos(around), sinTheta * std::sin(around), cosTheta};
      return;
    }
  }
}

}  // namespace

// Adding the system here, not in OnEnable, enters it once however often it is switched on and off.
void ParticleSystem::Awake() { ParticleSimulation::Of(GetWorld()).Add(*this); }

void ParticleSystem::OnEnable() {
  // Starts this system alone; child systems have their own OnEnable and playOnAwake.
  if (settings.playOnAwake) Play(false);
}

// Clearing _stopPending is what makes this ending silent, unlike Stop, which leaves it set.
void ParticleSystem::OnDisable() {
  _playing = false;
  _emitting = false;
  _stopPending = false;
  _particles.clear();
}

// ---------------------------------------------------------------------------------------------
// Control

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    StartPlay();
    return;
  }
  for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true)) system->StartPlay();
}

// Particles left from a stopped play stay alive and mix with the new ones, since only the clocks,
// carry, bursts and seed are reset.
void ParticleSystem::StartPlay() {
  if (_playing) return;
  _playing = true;
  _emitting = true;
  _stopPending = true;
  _sincePlay = 0;
  _cycleTime = 0;
  _rateCarry = 0;
  _burstFired.assign(settings.bursts.size(), false);
  _random.seed(settings.autoRandomSeed ? static_cast<uint32_t>(Random::Generator()()) : settings.randomSeed);
  // Just an initial capacity; the vector still grows past 256 when maxParticles allows more.
  _particles.reserve(static_cast<size_t>(std::clamp(settings.maxParticles, 0, 256)));
}

// _stopPending is left alone, so the play is still announced once the remaining particles have
// died.
void ParticleSystem::Stop(bool withChildren, bool clear) {
  auto stop = [clear](ParticleSystem& system) {
    system._playing = false;
    system._emitting = false;
    if (clear) system._particles.clear();
  };
  if (!withChildren) {
    stop(*this);
    return;
  }
  for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true)) stop(*system);
}

void ParticleSystem::Clear(bool withChildren) {
  if (!withChildren) {
    _particles.clear();
    return;
  }
  for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true))
    system->_particles.clear();
}

void ParticleSystem::Emit(int count) { Spawn(count); }

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (_emitting || !_particles.empty()) return true;
  if (!withChildren) return false;
  for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>())
    if (system->_emitting || !system->_particles.empty()) return true;
  return false;
}

Mat4 ParticleSystem::SimulationToWorld() const {
  return settings.simulationSpace == ParticleSimulationSpace::World ? Mat4(1) : GetTransform().LocalToWorld();
}

// Consumes the pending flag even when stopAction is None, so switching to Notify later does not
// announce an old play.
bool ParticleSystem::TakeStopNotification() {
  if (!_stopPending || IsAlive(true)) return false;
  _stopPending = false;
  return settings.stopAction == ParticleStopAction::Notify;
}

// ---------------------------------------------------------------------------------------------
// Simulation

void ParticleSystem::Simulate(double seconds) {
  seconds = std::max(0.0, seconds);
  // Most systems of a scene rest between plays; they cost a frame nothing.
  if (_particles.empty() && !_emitting) {
    // Reached, for example, when Clear removed the last particles after emission had ended.
    _playing = false;
    return;
  }
  const float dt = static_cast<float>(seconds);
  Vec3 gravity(0, -kGravity * settings.gravityModifier, 0);
  // Local particles live in the emitter's frame, so world gravity is turned into it.
  if (settings.simulationSpace == ParticleSimulationSpace::Local)
    gravity = glm::inverse(GetTransform().Rotation()) * gravity;

  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index is not advanced, so the particle moved into this slot is still simulated in this
      // step.
      p = _particles.back();  // order does not matter to the renderer
      _particles.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += settings.angularVelocity * dt;
    float t = p.age / p.lifetime;
    // Scaled from the birth size, not the current one, so the multipliers do not compound from
    // frame to frame.
    p.size = p.startSize * settings.sizeOverLifetime.Evaluate(t);
    p.color = p.startColor * settings.colorOverLifetime.Evaluate(t);
    ++i;
  }

  // Emission follows movement, so newborn particles are first shown at age 0 where they were born.
  if (_emitting) RunEmission(seconds);
  if (_playing && !_emitting && _particles.empty()) _playing = false;  // a finished play is over
}

void ParticleSystem::RunEmission(double seconds) {
  const double before = _sincePlay - settings.startDelay;
  _sincePlay += seconds;
  const double now = _sincePlay - settings.startDelay;
  if (now < 0) return;  // still in the start delay
  // Counts only time past the delay: with a delay of 0.5 and a step from 0.4 to 0.6, remaining is
  // 0.1.
  double remaining = now - std::max(before, 0.0);
  const double duration = std::max(static_cast<double>(settings.duration), kShortestCycle);
  // Bursts may have been added during the play; new entries start as not fired.
  _burstFired.resize(settings.bursts.size(), false);

  // Each pass covers the part of the step inside one cycle. With duration 5, _cycleTime 4.9 and a
  // step of 0.3, the first pass spans 0.1 and the second 0.2 of the next cycle.
  for (int cycle = 0; cycle < kMaxCyclesPerStep; ++cycle) {
    const double end = std::min(_cycleTime + remaining, duration);
    const double span = end - _cycleTime;
    _rateCarry += std::max(0.0f, settings.rateOverTime) * span;
    int count = static_cast<int>(std::floor(_rateCarry + kCountSlack));
    // The slack can round the count up past the carry, so the tiny negative rest is clamped to 0.
    _rateCarry = std::max(0.0, _rateCarry - count);
    for (size_t b = 0; b < settings.bursts.size(); ++b)
      if (!_burstFired[b] && settings.bursts[b].time <= end) {
        _burstFired[b] = true;
        count += std::max(0, settings.bursts[b].count);
      }
    Spawn(count);
    remaining -= span;
    _cycleTime = end;
    // The min above makes end exactly duration when a cycle completes, so this comparison needs no
    // tolerance.
    if (_cycleTime < duration) return;
    if (!settings.looping) {
      _emitting = false;
      return;
    }
    _cycleTime = 0;
    std::fill(_burstFired.begin(), _burstFired.end(), false);
    // A step ending exactly on the cycle boundary leaves bursts at time 0 to the next step.
    if (remaining <= 0) return;
  }
}

void ParticleSystem::Spawn(int count) {
  // Lowering maxParticles below the live count makes this negative, which emits nothing and
  // removes nothing.
  count = std::min(count, settings.maxParticles - ParticleCount());
  if (count <= 0) return;
  const bool world = settings.simulationSpace == ParticleSimulationSpace::World;
  const Mat4 toWorld = world ? GetTransform().LocalToWorld() : Mat4(1);
  const Quat turn = world ? GetTransform().Rotation() : IdentityRotation();
  const float sizeAtBirth = settings.sizeOverLifetime.Evaluate(0);
  const Vec4 colorAtBirth = settings.colorOverLifetime.Evaluate(0);
  for (int i = 0; i < count; ++i) {
    Vec3 position(0), direction(0);
    SampleShape(settings.shape, _random, position, direction);
    Particle p;
    p.lifetime = settings.startLifetime.Pick(_random);
    float speed = settings.startSpeed.Pick(_random);
    p.startSize = settings.startSize.Pick(_random);
    p.rotation = settings.startRotation.Pick(_random);
    if (p.lifetime <= 0) continue;  // a particle with no life is never seen
    p.position = world ? Vec3(toWorld * Vec4(position, 1)) : position;
    // Velocity takes the rotation alone; the full matrix would add the emitter's position to it.
    p.velocity = (world ? turn * direction : direction) * speed;
    p.size = p.startSize * sizeAtBirth;
    p.startColor = settings.startColor;
    p.color = p.startColor * colorAtBirth;
    _particles.push_back(p);
  }
}

}  // namespace engine
