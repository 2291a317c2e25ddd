// The pool of one-shot effects: instances are made on demand, come back by themselves when
// their play is over, and are reused.
#include "game/ui/particle_provider.h"

#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "game/ui/particle_effects.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;
using Wirra::Game::ObjectPool;
using Wirra::Game::ParticlePlayer;
using Wirra::Game::ParticleProvider;

namespace {

// One particle that lives a fifth of a second: a play is over within a few frames.
ObjectTemplate Spark(const std::string& name) {
  // The rate is zero, so the burst at time 0 is the only emission. The particle lives 0.2 seconds
  // and the emission lasts 0.1, so a play ends when the particle dies and not when emission stops.
  // Looping must be off, or an instance would never go back to its pool.
  ParticleSettings s;
  s.looping = false;
  s.duration = 0.1f;
  s.rateOverTime = 0;
  s.bursts = {{0.0f, 1}};
  s.startLifetime = 0.2f;
  s.startSpeed = 0;
  return Velmora::ParticleEffects::PooledTemplate(name, s);
}

// Each test makes its own provider, because the entries are fixed when the component is added. The
// helpers look at a pool from outside, through the children of its root object.
class ParticleProviderTest : public ::testing::Test {
 protected:
  ParticleProvider& MakeProvider(std::vector<ParticleProvider::ParticleInfo> infos) {
    return world.CreateObject("Particle Provider").AddComponent<ParticleProvider>(std::move(infos));
  }
  // Two keys, so a test can play one and check that the other's pool is left alone.
  ParticleProvider& MakeProvider() { return MakeProvider({{"Spark", Spark("Spark")}, {"Glow", Spark("Glow")}}); }

  // Lists playing and idle instances alike, in child order. The key must have a pool, since the
  // result of FindPool is used unchecked.
  static std::vector<SceneObject*> Instances(const ParticleProvider& provider, const std::string& key) {
    std::vector<SceneObject*> result;
    const SceneObject* root = provider.FindPool(key)->Root();
    for (int i = 0; i < root->ChildCount(); ++i) result.push_back(&root->Child(i));
    return result;
  }
  // An active instance is out playing and an inactive one is back in the pool, which is how the
  // tests tell them apart.
  static int ActiveCount(const std::vector<SceneObject*>& objects) {
    int n = 0;
    for (SceneObject* o : objects) n += o->ActiveSelf() ? 1 : 0;
    return n;
  }
  // Gives false when the frames run out. It is true at once for a pool with no instances, so a
  // test has to play something first for the answer to mean anything.
  bool RunUntilAllBack(const ParticleProvider& provider, const std::string& key, int maxFrames = 60) {
    return runner.RunUntil([&] { return ActiveCount(Instances(provider, key)) == 0; }, maxFrames);
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
};

TEST_F(ParticleProviderTest, EachKeyHasItsOwnEmptyRootAtTheOrigin) {
  ParticleProvider& provider = MakeProvider();
  const SceneObject* spark = provider.FindPool("Spark")->Root();
  const SceneObject* glow = provider.FindPool("Glow")->Root();
  ASSERT_NE(spark, glow);
  for (const SceneObject* root : {spark, glow}) {
    EXPECT_EQ(root->Name(), "Particles");
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->GetTransform().Position(), Vec3(0));
    EXPECT_EQ(root->ChildCount(), 0) << "nothing is made before the first play";
  }
}

TEST_F(ParticleProviderTest, TwoPlaysInAFrameUseTwoInstancesWhichTheNextTwoPlaysReuse) {
  ParticleProvider& provider = MakeProvider();
  provider.PlayParticle("Spark", Vec3(1, 0, 0));
  // No frame has run since the first play, so that instance is still out and the pool has to make
  // another.
  provider.PlayParticle("Spark", Vec3(2, 0, 0));
  std::vector<SceneObject*> first = Instances(provider, "Spark");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(ActiveCount(first), 2);
  EXPECT_EQ(first[0]->GetTransform().Position(), Vec3(1, 0, 0));
  EXPECT_EQ(first[1]->GetTransform().Position(), Vec3(2, 0, 0));
  EXPECT_TRUE(first[0]->GetComponent<ParticleSystem>()->IsPlaying());

  ASSERT_TRUE(RunUntilAllBack(provider, "Spark")) << "both plays end and their instances go back";
  EXPECT_EQ(provider.FindPool("Spark")->Pool().CountInactive(), 2);

  provider.PlayParticle("Spark", Vec3(0, 0, 5));
  provider.PlayParticle("Spark", Vec3(0, 0, 6));
  std::vector<SceneObject*> second = Instances(provider, "Spark");
  // Compared as sets, because the order in which idle instances are handed out again does not
  // matter here.
  EXPECT_EQ(std::set<SceneObject*>(second.begin(), second.end()), std::set<SceneObject*>(first.begin(), first.end()))
      << "no new instance was made";
  EXPECT_EQ(ActiveCount(second), 2);
  EXPECT_TRUE(second[0]->GetComponent<ParticleSystem>()->IsPlaying());
  // Four plays, but still two instances in all.
  EXPECT_EQ(provider.FindPool("Spark")->Pool().CountAll(), 2);
  EXPECT_TRUE(Instances(provider, "Glow").empty()) << "other keys are untouched";
}

TEST_F(ParticleProviderTest, APoolKeepsAtMostAHundredInstancesAndDestroysTheRest) {
  ParticleProvider& provider = MakeProvider();
  // All 101 plays fall in one frame, so none can reuse another's instance. The maximum does not
  // limit how many are out at once; it applies when they are given back.
  for (int i = 0; i < 101; ++i) provider.PlayParticle("Spark", Vec3(0));
  ASSERT_EQ(Instances(provider, "Spark").size(), 101u);
  ASSERT_TRUE(RunUntilAllBack(provider, "Spark"));
  // One more frame, so that the children are counted after the surplus instance is gone.
  runner.RunFrames(1);
  EXPECT_EQ(provider.FindPool("Spark")->Pool().CountInactive(), 100);
  EXPECT_EQ(Instances(provider, "Spark").size(), 100u) << "the 101st instance given back was destroyed";
}

TEST_F(ParticleProviderTest, PlacementForms) {
  ParticleProvider& provider = MakeProvider();
  provider.PlayParticle("Spark", Vec3(3, 0, 2));
  ASSERT_TRUE(RunUntilAllBack(provider, "Spark"));
  // The only idle instance was last placed at (3, 0, 2), and this form hands it out without moving
  // it.
  provider.PlayParticle("Spark");
  SceneObject* reused = Instances(provider, "Spark").at(0);
  EXPECT_TRUE(reused->ActiveSelf());
  EXPECT_EQ(reused->GetTransform().Position(), Vec3(3, 0, 2)) << "the key-only form plays where it was last placed";

  provider.PlayParticle("Glow");
  EXPECT_EQ(Instances(provider, "Glow").at(0)->GetTransform().Position(), Vec3(0)) << "a new instance sits at the root";

  // The play above is still running, since no frame has passed, so this makes a second instance at
  // child index 1. The rotated play below makes a third, at index 2, for the same reason.
  provider.PlayParticle("Spark", Vec3(1, 2, 3), Vec3(2, 2, 2));
  SceneObject* scaled = Instances(provider, "Spark").at(1);
  EXPECT_EQ(scaled->GetTransform().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(scaled->GetTransform().LocalScale(), Vec3(2, 2, 2));

  Quat turn = EulerToQuat({0, 90, 0});
  provider.PlayParticle("Spark", Vec3(4, 0, 0), turn);
  SceneObject* turned = Instances(provider, "Spark").at(2);
  EXPECT_EQ(turned->GetTransform().Position(), Vec3(4, 0, 0));
  // A quaternion and its negative are the same turn, so the absolute dot product is compared with
  // 1.
  EXPECT_NEAR(std::abs(glm::dot(turned->GetTransform().Rotation(), turn)), 1.0f, 1e-5f);
}

TEST_F(ParticleProviderTest, TheEmptyKeyIsAKeyAndAnUnknownKeyIsIgnored) {
  ParticleProvider& provider = MakeProvider({{"", Spark("Unnamed")}});
  // Each pool has a root object of its own in the world, so an unchanged count shows that an
  // unknown key did not create a pool.
  size_t roots = world.Roots().size();
  provider.PlayParticle("Missing", Vec3(1, 0, 0));
  provider.PlayParticle("Missing");
  EXPECT_EQ(world.Roots().size(), roots);
  EXPECT_TRUE(Instances(provider, "").empty());
  provider.PlayParticle("", Vec3(1, 0, 0));
  ASSERT_EQ(Instances(provider, "").size(), 1u);
  EXPECT_EQ(Instances(provider, "")[0]->Name(), "Unnamed");
}

TEST_F(ParticleProviderTest, ADuplicateKeyFailsSetUpAndLeavesTheLaterEntriesWithoutPools) {
  // Starts before the provider is made, because the error is logged while its pools are being set
  // up.
  LogCapture log;
  ParticleProvider& provider =
      MakeProvider({{"Spark", Spark("Spark")}, {"Glow", Spark("Glow")}, {"Spark", Spark("Spark 2")}, {"Late", Spark("Late")}});
  ASSERT_EQ(log.Count(LogSeverity::Error), 1);
  EXPECT_TRUE(log.Contains("\"Spark\" is used by two entries"));
  // Entries are taken in order and set-up stops at the third: the two before it keep their pools,
  // and the one after it never gets one.
  EXPECT_NE(provider.FindPool("Spark"), nullptr);
  EXPECT_NE(provider.FindPool("Glow"), nullptr);
  EXPECT_EQ(provider.FindPool("Late"), nullptr);
  size_t roots = world.Roots().size();
  // A key that lost its pool this way is ignored like an unknown one.
  provider.PlayParticle("Late", Vec3(0));
  EXPECT_EQ(world.Roots().size(), roots);
}

TEST_F(ParticleProviderTest, MisuseIsReported) {
  // An instance that played by itself has nobody to return to.
  LogCapture log;
  // Made straight from the template, so no pool has given its player a callback. The 15 frames
  // below are enough for its short play to end and report that.
  world.Instantiate(Spark("Loose"));
  runner.RunFrames(15);
  EXPECT_EQ(log.Count(LogSeverity::Error), 1);
  EXPECT_TRUE(log.Contains("stopped before Play gave it a callback"));

  // A template without a ParticlePlayer cannot be pooled, and leaves nothing behind.
  ObjectTemplate bare{"Bare", [](World& w) -> SceneObject& { return w.CreateObject("Bare"); }};
  ParticleProvider& provider = MakeProvider({{"Bare", bare}});
  // Making the provider succeeds; the missing component is found only when the first play needs an
  // instance.
  EXPECT_THROW(provider.PlayParticle("Bare", Vec3(0)), std::logic_error);
  EXPECT_TRUE(Instances(provider, "Bare").empty());

  // Giving an instance back twice.
  ParticleProvider::ParticleObjectPool pool(Spark("Twice"), 1, 100, "Particles", world);
  ParticlePlayer* player = pool.Get();
  pool.Release(*player);
  // If the second release were accepted, the pool would hold the same instance twice and could
  // hand it out to two users at once.
  EXPECT_THROW(pool.Release(*player), std::logic_error);
}

TEST(ObjectPoolTest, DiscardsBeyondTheMaximumAndForgetsInstancesDestroyedElsewhere) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  std::vector<std::string> steps;
  int made = 0;
  // The callbacks write down their names, so the test can check their order as well as their
  // number. The pool has room for a single idle instance.
  ObjectPool<SceneObject> pool({[&] {
                                  steps.push_back("create");
                                  return &world.CreateObject("item " + std::to_string(made++));
                                },
                                [&](SceneObject&) { steps.push_back("hand out"); },
                                [&](SceneObject&) { steps.push_back("take back"); },
                                [&](SceneObject& o) {
                                  steps.push_back("discard");
                                  world.DestroyImmediate(o);
                                }},
                               true, 1, 1);
  SceneObject* a = pool.Get();
  SceneObject* b = pool.Get();
  pool.Release(*a);
  // The idle place is already taken by the first instance. This one still gets its take back call
  // before it is discarded, so that callback runs for surplus instances too.
  pool.Release(*b);
  EXPECT_EQ(steps, (std::vector<std::string>{"create", "hand out", "create", "hand out", "take back", "take back", "discard"}));
  EXPECT_EQ(pool.CountAll(), 1);

  // Destroys the idle instance without telling the pool, which still lists it.
  world.DestroyImmediate(*a);
  steps.clear();
  SceneObject* c = pool.Get();
  EXPECT_EQ(steps, (std::vector<std::string>{"create", "hand out"})) << "the destroyed instance is not handed out";
  // Items 0 and 1 were made above, so this name proves that a third was created.
  EXPECT_EQ(c->Name(), "item 2");
  // The destroyed instance no longer counts, or the total would be 2.
  EXPECT_EQ(pool.CountAll(), 1);
}

}  // namespace
