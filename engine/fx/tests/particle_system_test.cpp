// Particle effects as the game plays them: bursts and rates, motion and looks over a particle's
// life, scaled time, child effects, and the stop notification the effect pool relies on to take
// its instances back.
#include "engine/app/headless_runner.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system_stopped_listener.h"
#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Plays particle effects in a headless world and checks their counts, motion, looks and stop
// notices. Tests make their effects through the fixture, which switches an object on only once it
// is configured, and then mostly step the runner; a frame lasts a thirtieth of a second, so nine
// frames make 0.3 s. A burst shows after the first frame with its particles at age 0, and later
// times count from there. Tests of an effect's end add the listener below to the effect's own
// object, where it counts the notices and can act from inside one.
struct StopCounter : Component, IParticleSystemStoppedListener {
  int calls = 0;
  uint64_t frame = 0;
  std::function<void()> then;
  void OnParticleSystemStopped() override {
    ++calls;
    frame = GetWorld().FrameCount();
    // Runs last, with the call counted and its frame noted, since the callback may switch this
    // very object off. An unset callback is skipped because calling an empty std::function throws.
    if (then) then();
  }
};

// Each test gets a fresh runner and world, so effects and time scale do not carry over to the next
// test; within one test all effects share a world and its clock.
class ParticleSystemTest : public ::testing::Test {
 protected:
  // Builds the system on an inactive object so that, like the scene builders, its settings are
  // in place before it first becomes active (and plays on awake).
  ParticleSystem& Make(const std::function<void(ParticleSettings&)>& configure, SceneObject* parent = nullptr) {
    SceneObject& object = world.CreateObject("effect", parent);
    object.SetActive(false);
    auto& system = object.AddComponent<ParticleSystem>();
    // Speed and rate are zeroed before configure runs, so a test that sets neither sees still
    // particles that come from its bursts alone.
    system.settings.startSpeed = 0;
    system.settings.rateOverTime = 0;
    configure(system.settings);
    object.SetActive(true);
    return system;
  }
  // A one-shot burst of `count` particles that live `life` seconds.
  ParticleSystem& Burst(int count, float life, SceneObject* parent = nullptr) {
    return Make(
        [&](ParticleSettings& s) {
          s.looping = false;
          // Emission is over after 0.2 s, but the effect counts as playing until its particles are
          // gone, so with a life of 0.5 s it is the particles that set the end.
          s.duration = 0.2f;
          s.startLifetime = life;
          s.bursts = {{0, count}};
        },
        parent);
  }

  HeadlessRunner runner;
  // Refers into runner, so runner must stay declared above it: members are initialised in the
  // order they are declared.
  World& world = runner.GetWorld();
};

TEST_F(ParticleSystemTest, ABurstSpawnsItsCountAndAllDieAfterTheirLifetime) {
  ParticleSystem& burst = Burst(12, 0.5f);
  EXPECT_TRUE(burst.IsPlaying());
  runner.RunFrames(1);
  EXPECT_EQ(burst.ParticleCount(), 12);
  // The particles are then 0.4 s old with 0.1 s to live; the 0.2 s run further down takes them to
  // 0.6 s, past their life.
  runner.RunSeconds(0.4);
  EXPECT_EQ(burst.ParticleCount(), 12);
  EXPECT_TRUE(burst.IsAlive());
  runner.RunSeconds(0.2);
  EXPECT_EQ(burst.ParticleCount(), 0);
  EXPECT_FALSE(burst.IsAlive());
  EXPECT_FALSE(burst.IsPlaying()) << "a finished one-shot is over";
}

TEST_F(ParticleSystemTest, RateEmitsItsCountOverTime) {
  struct Case {
    float rate, delay;
    double seconds;
    int expected;
  };
  // Expected is the rate times the seconds left after the delay, capped by maxParticles: 7.5 x 2 =
  // 15, 10 x (1 - 0.5) = 5, and 100 x 1 = 100 cut to 40. The life of 100 s keeps particles from
  // dying, so the count equals the number emitted.
  const Case cases[] = {{10, 0, 1, 10}, {30, 0, 1, 30}, {7.5f, 0, 2, 15}, {10, 0.5f, 1, 5}, {100, 0, 1, 40}};
  for (const Case& c : cases) {
    ParticleSystem& system = Make([&](ParticleSettings& s) {
      s.rateOverTime = c.rate;
      s.startDelay = c.delay;
      s.startLifetime = 100;
      s.maxParticles = 40;  // only the fastest case reaches it
    });
    runner.RunSeconds(c.seconds);
    EXPECT_EQ(system.ParticleCount(), c.expected) << c.rate << "/s, delay " << c.delay << ", " << c.seconds << " s";
  }
}

TEST_F(ParticleSystemTest, LoopingCyclesRepeatTheirBurstsAndOneShotsEndAfterTheirDuration) {
  ParticleSystem& looping = Make([](ParticleSettings& s) {
    s.duration = 0.5f;
    s.startLifetime = 100;
    s.bursts = {{0, 3}, {0.25f, 1}};
  });
  ParticleSystem& once = Make([](ParticleSettings& s) {
    s.looping = false;
    s.duration = 0.5f;
    s.startLifetime = 100;
    s.rateOverTime = 10;
  });
  // Cycles begin at 0, 0.5, 1 and 1.5 s and the last second burst comes at 1.75 s, so 1.9 s lies
  // clear of both that burst and the fifth cycle at 2 s. The one-shot emits 10 a second for 0.5 s,
  // hence its 5.
  runner.RunSeconds(1.9);
  EXPECT_EQ(looping.ParticleCount(), 16);  // four cycles of 3 + 1
  EXPECT_TRUE(looping.IsEmitting());
  EXPECT_EQ(once.ParticleCount(), 5);
  EXPECT_FALSE(once.IsEmitting());
  EXPECT_TRUE(once.IsPlaying()) << "its particles still live";
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownWhicheverWayTheEmitterFaces) {
  for (float pitch : {0.0f, 180.0f}) {  // upright, and upside down
    for (auto space : {ParticleSimulationSpace::Local, ParticleSimulationSpace::World}) {
      ParticleSystem& system = Make([&](ParticleSettings& s) {
        s.gravityModifier = 1;
        s.shape = {ParticleShapeKind::Point, 0, 0};
        s.startLifetime = 10;
        s.simulationSpace = space;
        s.bursts = {{0, 1}};
      });
      // Turned before the first frame, so the particle spends its whole life under this pitch. At
      // 180 degrees world down is local up, which a pull along the local y axis would get wrong.
      system.GetTransform().SetEulerAngles({pitch, 0, 0});
      runner.RunFrames(1);
      runner.RunSeconds(1);
      const Particle& p = system.Particles().at(0);
      // Particles are held in simulation space, so both values go to world space before the check;
      // the 3x3 part turns the velocity without adding the emitter's position.
      Vec3 velocity = glm::mat3(system.SimulationToWorld()) * p.velocity;
      Vec3 position = Vec3(system.SimulationToWorld() * Vec4(p.position, 1));
      EXPECT_NEAR(velocity.y, -9.81f, 1e-3f) << "pitch " << pitch;
      EXPECT_NEAR(glm::length(Vec2(velocity.x, velocity.z)), 0, 1e-4f);
      // The exact fall is 9.81 / 2 = 4.905. The bounds leave room for stepping error: thirty steps
      // that update velocity before position add up to about 5.07.
      EXPECT_LT(position.y, -4.5f);
      EXPECT_GT(position.y, -5.5f);  // about g t² / 2
    }
  }
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
  ParticleSystem& system = Make([](ParticleSettings& s) {
    s.startLifetime = 1;
    s.startSize = 2;
    s.startColor = Vec4(1, 0.5f, 0, 1);
    s.sizeOverLifetime.keys = {{0, 1}, {1, 0}};
    s.colorOverLifetime.keys = {{0, Vec4(1)}, {0.5f, Vec4(1, 1, 1, 0.5f)}, {1, Vec4(1, 1, 1, 0)}};
    s.bursts = {{0, 1}};
  });
  runner.RunFrames(1);
  EXPECT_FLOAT_EQ(system.Particles().at(0).size, 2);
  runner.RunFrames(9);  // 0.3 s old
  const Particle& p = system.Particles().at(0);
  // Each look is the start value times its curve at 0.3 of the life: size 2 x 0.7 = 1.4, and
  // alpha, three fifths of the way from 1 to 0.5, is 0.7.
  EXPECT_NEAR(p.size, 1.4f, 1e-4f);
  EXPECT_NEAR(glm::length(p.color - Vec4(1, 0.5f, 0, 0.7f)), 0, 1e-4f);
  EXPECT_EQ(p.startColor, Vec4(1, 0.5f, 0, 1));
}

TEST_F(ParticleSystemTest, StopNotificationComesOnceWhenTheLastParticleOfAOneShotIsGone) {
  ParticleSystem& burst = Burst(5, 0.5f);
  StopCounter& counter = burst.GetSceneObject().AddComponent<StopCounter>();
  // Fifteen frames, the first of which only spawns, leave the particles about 0.47 s old; the two
  // frames after the check bring them to 0.53 s, past their 0.5 s.
  runner.RunSeconds(0.5);
  EXPECT_EQ(counter.calls, 0);
  runner.RunFrames(2);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(burst.ParticleCount(), 0);
  runner.RunSeconds(1);
  EXPECT_EQ(counter.calls, 1);
  // Played again, it announces its second end too.
  burst.Play();
  runner.RunSeconds(1);
  EXPECT_EQ(counter.calls, 2);
}

TEST_F(ParticleSystemTest, AStoppedLoopingSystemAnnouncesItsEndOnceItsParticlesDie) {
  ParticleSystem& looping = Make([](ParticleSettings& s) {
    s.rateOverTime = 20;
    s.startLifetime = 0.5f;
  });
  StopCounter& counter = looping.GetSceneObject().AddComponent<StopCounter>();
  runner.RunSeconds(3);
  EXPECT_EQ(counter.calls, 0) << "a looping system never ends by itself";
  looping.Stop();
  EXPECT_FALSE(looping.IsPlaying());
  EXPECT_GT(looping.ParticleCount(), 0);
  // At 20 a second the youngest particle was at most about 0.05 s old at the stop, so it still
  // lives 0.4 s later, while after 0.6 s none can.
  runner.RunSeconds(0.4);
  EXPECT_EQ(counter.calls, 0);
  runner.RunSeconds(0.2);
  EXPECT_EQ(counter.calls, 1);
  // Stopping with clear ends it at the next particle step, and only once.
  looping.Play();
  runner.RunFrames(10);
  // The first flag takes child effects along; the second removes live particles at once, so the
  // count is 0 before another frame runs.
  looping.Stop(true, true);
  EXPECT_EQ(looping.ParticleCount(), 0);
  runner.RunFrames(3);
  EXPECT_EQ(counter.calls, 2);
}

TEST_F(ParticleSystemTest, NotificationWaitsForChildEffectsAndCanBeSwitchedOff) {
  ParticleSystem& parent = Burst(1, 0.2f);
  ParticleSystem& child = Burst(1, 1.0f, &parent.GetSceneObject());
  StopCounter& parentCounter = parent.GetSceneObject().AddComponent<StopCounter>();
  StopCounter& childCounter = child.GetSceneObject().AddComponent<StopCounter>();
  runner.RunSeconds(0.5);
  EXPECT_EQ(parent.ParticleCount(), 0);
  EXPECT_EQ(parentCounter.calls, 0) << "the child's particle still lives";
  runner.RunSeconds(0.7);
  EXPECT_EQ(childCounter.calls, 1);
  EXPECT_EQ(parentCounter.calls, 1);
  // Equal frames show that the parent does not learn of its child's end a frame late.
  EXPECT_EQ(parentCounter.frame, childCounter.frame);

  ParticleSystem& silent = Burst(1, 0.1f);
  silent.settings.stopAction = ParticleStopAction::None;
  StopCounter& silentCounter = silent.GetSceneObject().AddComponent<StopCounter>();
  runner.RunSeconds(1);
  EXPECT_FALSE(silent.IsAlive());
  EXPECT_EQ(silentCounter.calls, 0);
}

TEST_F(ParticleSystemTest, AListenerMayDeactivateItsEffectAndReplayItLater) {
  // What the effect pool does: take the instance back on stop, hand it out again later.
  ParticleSystem& burst = Burst(3, 0.2f);
  StopCounter& counter = burst.GetSceneObject().AddComponent<StopCounter>();
  // The object goes inactive while the system is still inside its notification call, so nothing
  // after that call may count on the object being active.
  counter.then = [&] { burst.GetSceneObject().SetActive(false); };
  runner.RunSeconds(0.5);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_FALSE(burst.GetSceneObject().ActiveSelf());
  burst.GetSceneObject().SetActive(true);  // plays on awake again
  EXPECT_TRUE(burst.IsPlaying());
  runner.RunFrames(1);
  EXPECT_EQ(burst.ParticleCount(), 3);
  runner.RunSeconds(0.5);
  EXPECT_EQ(counter.calls, 2);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystemsUnlessToldNotTo) {
  auto quiet = [](ParticleSettings& s) {
    s.playOnAwake = false;
    s.rateOverTime = 10;
    s.startLifetime = 10;
  };
  ParticleSystem& root = Make(quiet);
  // This object has no particle system of its own, so reaching the grandchild takes a walk of the
  // whole subtree, not just a look at direct children.
  SceneObject& middle = world.CreateObject("middle", &root.GetSceneObject());
  ParticleSystem& grandchild = Make(quiet, &middle);
  EXPECT_FALSE(root.IsPlaying());
  root.Play(false);
  EXPECT_FALSE(grandchild.IsPlaying());
  // Stops the root, the only one playing, so that the next Play starts both from rest.
  root.Stop(false);
  root.Play();
  EXPECT_TRUE(root.IsPlaying());
  EXPECT_TRUE(grandchild.IsPlaying());
  runner.RunSeconds(1);
  EXPECT_EQ(grandchild.ParticleCount(), 10);
  root.Stop(true, true);
  EXPECT_FALSE(grandchild.IsPlaying());
  EXPECT_EQ(grandchild.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesEverything) {
  ParticleSystem& system = Make([](ParticleSettings& s) {
    s.rateOverTime = 10;
    s.startLifetime = 10;
    s.startSpeed = 2;
  });
  runner.RunSeconds(0.3);
  std::vector<Particle> before = system.Particles();
  world.SetTimeScale(0);
  runner.RunSeconds(2);
  ASSERT_EQ(system.ParticleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(system.Particles()[i].position, before[i].position);
    EXPECT_EQ(system.Particles()[i].age, before[i].age);
  }
  system.settings.useUnscaledTime = true;  // an effect over a paused screen still runs
  runner.RunSeconds(1);
  // The first 0.3 s gave 3 particles and this second adds 10. The 2 s spent frozen are not made up
  // for, which would give 33.
  EXPECT_EQ(system.ParticleCount(), 13);
  EXPECT_NEAR(system.Particles().front().age, before.front().age + 1, 1e-4f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
  struct Case {
    ParticleShapeKind kind;
    float radius, angle;
  };
  const Case cases[] = {{ParticleShapeKind::Point, 0, 0}, {ParticleShapeKind::Sphere, 2, 0}, {ParticleShapeKind::Cone, 1, 0},
                        {ParticleShapeKind::Cone, 0, 30}};
  for (const Case& c : cases) {
    ParticleSystem& system = Make([&](ParticleSettings& s) {
      s.shape = {c.kind, c.radius, c.angle};
      s.startSpeed = 1;
      s.startLifetime = 10;
      s.bursts = {{0, 200}};
      s.playOnAwake = false;
    });
    // The effect is not playing and no frame runs, so its burst adds nothing and the positions
    // checked are those the particles spawned at.
    system.Emit(200);
    const char* name = c.kind == ParticleShapeKind::Point ? "point" : c.kind == ParticleShapeKind::Sphere ? "sphere" : "cone";
    // Starts at 1, the highest z a velocity of length 1 can have.
    float lowestZ = 1;
    for (const Particle& p : system.Particles()) {
      EXPECT_NEAR(glm::length(p.velocity), 1, 1e-4f) << name;
      EXPECT_LE(glm::length(p.position), c.radius + 1e-4f) << name;
      lowestZ = std::min(lowestZ, p.velocity.z);
      // Very near the centre a position has no dependable direction to compare with, so such
      // particles are passed over.
      if (c.kind == ParticleShapeKind::Sphere && glm::length(p.position) > 0.01f) {
        EXPECT_GT(glm::dot(glm::normalize(p.position), p.velocity), 0.999f) << "sphere particles fly straight out";
      }
      if (c.kind == ParticleShapeKind::Cone) {
        EXPECT_EQ(p.position.z, 0) << "cone particles start on its base";
        EXPECT_LE(AngleBetween(p.velocity, kForward), c.angle + 1e-2f);
      }
    }
    if (c.kind != ParticleShapeKind::Cone) {
      EXPECT_LT(lowestZ, -0.5f) << name << " emits every way";
    }
  }
}

TEST_F(ParticleSystemTest, ParticlesReplayFromTheSeedAndLocalOnesMoveWithTheEmitter) {
  auto configure = [](ParticleSettings& s) {
    s.shape = {ParticleShapeKind::Sphere, 1, 0};
    s.startSpeed = ParticleRange(1, 3);
    s.startLifetime = 10;
    s.bursts = {{0, 20}};
  };
  Random::Seed(7);
  ParticleSystem& first = Make(configure);
  // Seeded again so that both effects draw the same numbers while being made. They then spawn in
  // shared frames: if spawning drew from the common generator there, the second would continue
  // where the first left off and the positions would differ.
  Random::Seed(7);
  ParticleSystem& second = Make(configure);
  second.settings.simulationSpace = ParticleSimulationSpace::World;
  runner.RunFrames(3);
  ASSERT_EQ(first.ParticleCount(), 20);
  // Local and world positions can be compared directly only while both emitters stand unmoved at
  // the origin, so this comes before the translation.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(first.Particles()[static_cast<size_t>(i)].position, second.Particles()[static_cast<size_t>(i)].position);

  Vec3 localBefore = Vec3(first.SimulationToWorld() * Vec4(first.Particles()[0].position, 1));
  Vec3 worldBefore = Vec3(second.SimulationToWorld() * Vec4(second.Particles()[0].position, 1));
  first.GetTransform().Translate({5, 0, 0});
  second.GetTransform().Translate({5, 0, 0});
  // No frame runs after the move, so the shift of 5 comes from the emitter's matrix alone and not
  // from the particles' own motion.
  Vec3 localAfter = Vec3(first.SimulationToWorld() * Vec4(first.Particles()[0].position, 1));
  Vec3 worldAfter = Vec3(second.SimulationToWorld() * Vec4(second.Particles()[0].position, 1));
  EXPECT_NEAR(localAfter.x - localBefore.x, 5, 1e-4f);
  EXPECT_EQ(worldAfter, worldBefore);
}

}  // namespace
