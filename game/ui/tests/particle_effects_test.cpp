// The authored effects keep the promises the pool and the spaces rely on: emotions end by
// themselves and report it, the hint runs until it is stopped.
#include "game/ui/particle_effects.h"

#include "engine/app/headless_runner.h"
#include "engine/fx/particle_system.h"
#include "game/puzzle/car_particle_player.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using Velmora::ParticleEffects;
using Wirra::Game::ParticleProvider;

namespace {

// Checks the authored effect settings against the code that uses them. The first test compares the
// emotion keys with the lists the cars play from; the second plays each emotion through a real
// provider, waits for its pool to get the instance back, then runs the looping hint on its own.
TEST(ParticleEffectsTest, EveryEmotionTheCarsPlayIsAuthored) {
  std::vector<std::string> wanted;
  for (const char* key : Velmora::Main::CarParticlePlayer::GoodParticles) wanted.emplace_back(key);
  for (const char* key : Velmora::Main::CarParticlePlayer::BadParticles) wanted.emplace_back(key);
  // Comparing whole lists fixes the order too: the good keys first, then the bad ones.
  EXPECT_EQ(ParticleEffects::EmotionKeys(), wanted);
  EXPECT_THROW(ParticleEffects::Emotion("Bored"), std::out_of_range);
}

TEST(ParticleEffectsTest, EmotionsComeBackToThePoolAndTheHintRunsUntilStopped) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  auto& provider = world.CreateObject("Particle Provider").AddComponent<ParticleProvider>(ParticleEffects::EmotionParticleInfos());
  for (const std::string& key : ParticleEffects::EmotionKeys()) provider.PlayParticle(key, Vec3(0, 1, 0));
  runner.RunFrames(3);
  for (const std::string& key : ParticleEffects::EmotionKeys()) {
    SCOPED_TRACE(key);
    // Each key was played once, so the pool's only instance is the root's first child.
    auto* system = provider.FindPool(key)->Root()->Child(0).GetComponent<ParticleSystem>();
    EXPECT_GT(system->ParticleCount(), 0) << "the burst is visible";
  }
  bool allBack = runner.RunUntil(
      [&] {
        // One idle instance per pool means that each play has ended and reported it.
        return std::all_of(ParticleEffects::EmotionKeys().begin(), ParticleEffects::EmotionKeys().end(),
                           [&](const std::string& key) { return provider.FindPool(key)->Pool().CountInactive() == 1; });
      },
      60);
  EXPECT_TRUE(allBack) << "every emotion is over and back in its pool within two seconds";

  // Authored as a space's builder does: settings in place before the system first wakes.
  auto& space = world.CreateObject("Space");
  // The object is inactive while the component is added, so the system does not wake with default
  // settings.
  space.SetActive(false);
  auto& hint = space.AddComponent<ParticleSystem>();
  hint.settings = ParticleEffects::Hint();
  space.SetActive(true);
  runner.RunFrames(2);
  EXPECT_FALSE(hint.IsPlaying()) << "the hint waits to be played";
  hint.Play();
  // Three seconds is longer than the emotions were given, so a hint that ended by itself would be
  // noticed.
  runner.RunSeconds(3);
  EXPECT_TRUE(hint.IsEmitting());
  EXPECT_GT(hint.ParticleCount(), 0);
}

}  // namespace
