// Numbers of the authored effects. Emotions are read at a glance from above, so each has its
// own colour and motion rather than fine detail.
#include "game/ui/particle_effects.h"

#include "engine/fx/particle_system.h"

#include <stdexcept>

namespace Velmora {
namespace {

using engine::ParticleSettings;
using engine::Vec4;

struct EmotionLook {
  const char* key;
  Vec4 color;
  float gravity;  // negative floats up, positive drops (tears)
  float speed;
  int count;
};

// Good ones first, as the car's particle player picks them.
constexpr EmotionLook kEmotions[] = {
    {"Cool", {0.30f, 0.75f, 1.00f, 1}, -0.05f, 1.2f, 10},
    {"Happy", {1.00f, 0.85f, 0.20f, 1}, -0.10f, 1.4f, 14},
    {"Drool", {0.55f, 0.90f, 0.45f, 1}, 0.15f, 0.9f, 10},
    {"Angry", {1.00f, 0.25f, 0.15f, 1}, -0.05f, 1.8f, 14},
    {"Cry", {0.45f, 0.65f, 1.00f, 1}, 0.35f, 1.3f, 12},
    {"Scared", {0.75f, 0.55f, 1.00f, 1}, 0.00f, 2.2f, 16},
    {"Mad", {0.95f, 0.45f, 0.10f, 1}, -0.15f, 1.6f, 12},
};

// Fades out over the last third of a particle's life.
engine::ParticleGradient FadeOut() { return {{{0.0f, Vec4(1)}, {0.65f, Vec4(1)}, {1.0f, Vec4(1, 1, 1, 0)}}}; }

}  // namespace

const std::vector<std::string>& ParticleEffects::EmotionKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> result;
    for (const EmotionLook& look : kEmotions) result.emplace_back(look.key);
    return result;
  }();
  return keys;
}

ParticleSettings ParticleEffects::Emotion(std::string_view key) {
  for (const EmotionLook& look : kEmotions) {
    if (key != look.key) continue;
    ParticleSettings s;
    // One burst, then the play ends by itself and tells the pool, which takes the instance back.
    s.duration = 0.5f;
    s.looping = false;
    s.playOnAwake = true;
    s.startLifetime = {0.6f, 0.9f};
    s.startSpeed = {0.6f * look.speed, look.speed};
    s.startSize = {0.14f, 0.26f};
    s.startRotation = {0, 360};
    s.startColor = look.color;
    s.angularVelocity = 90;
    s.gravityModifier = look.gravity;
    s.rateOverTime = 0;
    s.bursts = {{0.0f, look.count}};
    s.maxParticles = 32;
    s.shape = {engine::ParticleShapeKind::Cone, 0.2f, 35};
    // The burst stays where it was shown even if a car drives off under it.
    s.simulationSpace = engine::ParticleSimulationSpace::World;
    s.sizeOverLifetime = {{{0.0f, 0.4f}, {0.2f, 1.0f}, {1.0f, 0.6f}}};
    s.colorOverLifetime = FadeOut();
    s.stopAction = engine::ParticleStopAction::Notify;
    return s;
  }
  throw std::out_of_range("there is no emotion effect \"" + std::string(key) + "\"");
}

ParticleSettings ParticleEffects::Hint() {
  ParticleSettings s;
  s.duration = 1.0f;
  s.looping = true;
  s.playOnAwake = false;  // the space plays it while a matching car is selected
  s.startLifetime = {0.8f, 1.1f};
  s.startSpeed = {0.25f, 0.45f};
  s.startSize = {0.12f, 0.2f};
  s.startColor = {1.0f, 0.95f, 0.55f, 1};
  s.rateOverTime = 14;
  s.maxParticles = 40;
  s.shape = {engine::ParticleShapeKind::Cone, 0.45f, 10};
  s.sizeOverLifetime = {{{0.0f, 1.0f}, {1.0f, 0.3f}}};
  s.colorOverLifetime = FadeOut();
  s.stopAction = engine::ParticleStopAction::None;
  return s;
}

ParticleSettings ParticleEffects::CoinBurst() {
  ParticleSettings s;
  s.duration = 0.3f;
  s.looping = false;
  s.playOnAwake = true;
  s.startLifetime = {0.5f, 0.8f};
  s.startSpeed = {2.0f, 3.0f};
  s.startSize = {0.12f, 0.2f};
  s.startColor = {1.0f, 0.82f, 0.15f, 1};
  s.gravityModifier = 0.6f;
  s.rateOverTime = 0;
  s.bursts = {{0.0f, 16}};
  s.maxParticles = 32;
  s.shape = {engine::ParticleShapeKind::Cone, 0.1f, 40};
  s.simulationSpace = engine::ParticleSimulationSpace::World;
  s.colorOverLifetime = FadeOut();
  s.stopAction = engine::ParticleStopAction::None;
  return s;
}

engine::ObjectTemplate ParticleEffects::PooledTemplate(std::string name, ParticleSettings settings) {
  engine::ObjectTemplate recipe;
  recipe.name = name;
  recipe.build = [name, settings](engine::World& world) -> engine::SceneObject& {
    engine::SceneObject& root = world.CreateObject(name);
    // Cones emit along the object's forward axis; pitched up, they rise towards the camera above.
    root.GetTransform().SetLocalEulerAngles({-90, 0, 0});
    root.AddComponent<engine::ParticleSystem>().settings = settings;
    root.AddComponent<Wirra::Game::ParticlePlayer>();
    return root;
  };
  return recipe;
}

std::vector<Wirra::Game::ParticleProvider::ParticleInfo> ParticleEffects::EmotionParticleInfos() {
  std::vector<Wirra::Game::ParticleProvider::ParticleInfo> infos;
  for (const std::string& key : EmotionKeys()) infos.push_back({key, PooledTemplate(key, Emotion(key))});
  return infos;
}

}  // namespace Velmora
