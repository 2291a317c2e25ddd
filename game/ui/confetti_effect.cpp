/*
 * Builds one root particle system and three children that differ only in colour and seed. The
 * children hang under the root and so share its position and tilt. None of them plays on awake;
 * the caller starts the effect through the returned root.
 */
#include "game/ui/confetti_effect.h"

#include <string>

namespace Velmora {
namespace {

engine::ParticleSettings Shower(const engine::Vec4& color, uint32_t seed) {
  engine::ParticleSettings s;
  s.duration = 0.4f;
  s.looping = false;
  s.playOnAwake = false;
  s.startLifetime = {1.6f, 2.4f};
  s.startSpeed = {5.0f, 8.5f};
  s.startSize = {0.14f, 0.24f};
  s.startRotation = {0, 360};
  s.startColor = color;
  s.angularVelocity = 240;
  s.gravityModifier = 0.35f;
  s.rateOverTime = 0;
  // 28 + 14 = 42 particles, within the limit of 64; both bursts fall inside the 0.4 second
  // duration.
  s.bursts = {{0.0f, 28}, {0.15f, 14}};
  s.maxParticles = 64;
  s.shape = {engine::ParticleShapeKind::Cone, 1.2f, 40};
  s.simulationSpace = engine::ParticleSimulationSpace::World;
  // Opaque for three quarters of a particle's life, then fading out: one that lives 2 seconds
  // fades from 1.5.
  s.colorOverLifetime = {{{0.0f, engine::Vec4(1)}, {0.75f, engine::Vec4(1)}, {1.0f, engine::Vec4(1, 1, 1, 0)}}};
  s.autoRandomSeed = false;
  s.randomSeed = seed;
  return s;
}

}  // namespace

engine::ParticleSystem& CreateConfetti(engine::World& world, const engine::Vec3& position) {
  static const engine::Vec4 kColors[] = {
      {1.0f, 0.35f, 0.4f, 1}, {1.0f, 0.82f, 0.2f, 1}, {0.3f, 0.8f, 1.0f, 1}, {0.45f, 0.9f, 0.4f, 1}};
  auto& root = world.CreateObject("Confetti");
  root.GetTransform().SetPosition(position);
  // Cones emit along forward; pitched up, the showers rise towards the camera and fall back.
  root.GetTransform().SetLocalEulerAngles({-90, 0, 0});
  auto& rootSystem = root.AddComponent<engine::ParticleSystem>();
  rootSystem.settings = Shower(kColors[0], 11);
  for (uint32_t i = 1; i < std::size(kColors); ++i) {
    auto& child = world.CreateObject("Confetti " + std::to_string(i), &root);
    // Seeds 18, 25 and 32 after the root's 11 give each colour its own pattern.
    child.AddComponent<engine::ParticleSystem>().settings = Shower(kColors[i], 11 + i * 7);
  }
  return rootSystem;
}

}  // namespace Velmora
