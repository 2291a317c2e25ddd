// The claim animation: how an amount is split over the flying effects, when they arrive, and
// that a claim cannot start over one still in flight.
#include "game/ui/attractor_controller.h"

#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace engine;
using Velmora::Main::AttractorController;
using Velmora::Main::AttractorUI;

namespace {

// A recipe for the smallest effect the controller can fly: a sized object with an AttractorUI on
// its root. The build function makes a new object on each call, so the controller can fill its
// pool from it.
ObjectTemplate Effect() {
  ObjectTemplate recipe;
  recipe.name = "Effect";
  recipe.build = [](World& world) -> SceneObject& {
    SceneObject& root = world.CreateObject("Effect");
    root.AddComponent<LayoutRect>().SetSizeDelta({40, 40});
    root.AddComponent<AttractorUI>();
    return root;
  };
  return recipe;
}

// Sets up a controller on a stretched layer with that recipe. Effects become children of the
// layer, so its child count is the size of the pool. Claim records shares and arrival times in
// step: index i in both vectors belongs to the same arrival.
class AttractorControllerTest : public ::testing::Test {
 protected:
  AttractorControllerTest() {
    Screen::SetSize(1080, 1920);
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& layer = world.CreateObject("Attractor", &canvas);
    layer.AddComponent<LayoutRect>().Stretch();
    controller = &layer.AddComponent<AttractorController>();
    controller->_attractorUI = Effect();
  }

  // Plays a claim and records each share with the time it arrived.
  void Claim(int claim) {
    // Taken before the claim starts, so arrivals are measured from the launch and do not depend on
    // earlier claims in the same world.
    start = world.Time();
    controller->PlayClaimAnimation(claim, kStart, kEnd, [this](int share) {
      shares.push_back(share);
      arrivals.push_back(world.Time() - start);
    });
  }
  int EffectObjects() const { return controller->GetSceneObject().ChildCount(); }

  static constexpr Vec3 kStart{200, 300, 0};
  static constexpr Vec3 kEnd{800, 1600, 0};
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  AttractorController* controller = nullptr;
  std::vector<int> shares;
  std::vector<double> arrivals;
  double start = 0;
};

TEST_F(AttractorControllerTest, AClaimIsSplitIntoAtMostThirtySharesThatAddUpToIt) {
  struct Case {
    int claim;
    int effects;
    int eachShare;
    int lastShare;
  };
  // Each effect carries the claim divided by the number of effects, rounded down, and the last one
  // also takes the remainder. For 100 over 30 effects that is 3 each: 29 of them carry 87, and the
  // last brings 13. For 31 the first 29 bring 1 each and the last 2.
  const Case cases[] = {{7, 7, 1, 1}, {30, 30, 1, 1}, {31, 30, 1, 2}, {100, 30, 3, 13}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    // The fixture lives through all the cases, so the shares of the previous claim have to go
    // first.
    shares.clear();
    arrivals.clear();
    Claim(c.claim);
    EXPECT_TRUE(controller->IsPlaying());
    ASSERT_TRUE(runner.RunUntil([&] { return !controller->IsPlaying(); }, 120));
    ASSERT_EQ(static_cast<int>(shares.size()), c.effects);
    // Stops before the last share, which may be larger and is checked on its own. For a claim of 1
    // the loop has nothing to check.
    for (int i = 0; i + 1 < c.effects; ++i) EXPECT_EQ(shares[static_cast<size_t>(i)], c.eachShare) << "effect " << i;
    EXPECT_EQ(shares.back(), c.lastShare);
    EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), c.claim);
  }
  // The pool grows from 7 to 30 over the first two cases and then stays there, although the five
  // claims launch 98 effects in all.
  EXPECT_EQ(EffectObjects(), 30) << "effects are reused between claims, never more than one claim needs";
  for (int i = 0; i < EffectObjects(); ++i)
    EXPECT_FALSE(controller->GetSceneObject().Child(i).ActiveSelf()) << "every effect went back to the pool";
}

TEST_F(AttractorControllerTest, SevenEffectsArriveInLaunchOrderASeventhOfTheLaunchPeriodApart) {
  Claim(7);
  ASSERT_TRUE(runner.RunUntil([&] { return !controller->IsPlaying(); }, 120));
  ASSERT_EQ(arrivals.size(), 7u);
  // Each flight lasts the burst (0.3 s) and the flight (0.5 s) after its launch delay.
  for (size_t i = 0; i < arrivals.size(); ++i) {
    // Launches are spread over 0.8 s in seven equal steps, and each effect then needs 0.8 s of its
    // own. The first is due at 0.8 s, the last at 0.8 / 7 * 6 + 0.8, about 1.486 s.
    double due = 0.8 / 7 * static_cast<double>(i) + 0.8;
    // An arrival is only noticed on a frame, so it may come up to one step late but not early; the
    // small tolerance absorbs rounding in the summed time.
    EXPECT_GE(arrivals[i] + 1e-6, due) << "effect " << i;
    EXPECT_LT(arrivals[i], due + HeadlessRunner::kStep + 1e-6) << "effect " << i;
  }
}

TEST_F(AttractorControllerTest, ThirtyEffectsLandTheLastOneAfterAboutOnePointFiveSevenSeconds) {
  Claim(30);
  ASSERT_TRUE(runner.RunUntil([&] { return !controller->IsPlaying(); }, 120));
  // The thirtieth effect waits 29 of 30 launch steps, about 0.7733 s, then bursts for 0.3 s and
  // flies for 0.5 s.
  const double last = 0.8 / 30 * 29 + 0.3 + 0.5;
  EXPECT_NEAR(last, 1.5733, 1e-4);
  EXPECT_GE(arrivals.back() + 1e-6, last);
  EXPECT_LT(arrivals.back(), last + HeadlessRunner::kStep + 1e-6);
}

TEST_F(AttractorControllerTest, AnEffectEndsOnTheEndPointAfterBurstingOutOfTheStart) {
  // A claim of 1 makes a single effect, so child 0 is the one to follow. The first checks run
  // before any frame has passed.
  Claim(1);
  SceneObject& effect = controller->GetSceneObject().Child(0);
  EXPECT_EQ(effect.GetTransform().Position(), kStart);
  EXPECT_EQ(effect.GetTransform().LocalScale(), Vec3(0)) << "invisible until its burst begins";
  runner.RunFrames(9);  // the burst is over
  EXPECT_NEAR(effect.GetTransform().LocalScale().x, 1.0f, 1e-4);
  Vec3 burst = effect.GetTransform().Position();
  // The burst goes to a point that is not fixed here, so only its distance from the start is
  // bounded, at 200 units.
  EXPECT_LE(glm::length(burst - kStart), 200.0f + 1e-3f);
  controller->ForceCompleteClaimAnimation();
  EXPECT_EQ(shares, std::vector<int>{1}) << "forcing lands the effect and reports its share";
  EXPECT_FALSE(controller->IsPlaying());
  // Forcing must also move the effect to the end point, not just report its share.
  EXPECT_NEAR(glm::length(effect.GetTransform().Position() - kEnd), 0.0f, 1e-3f);
}

TEST_F(AttractorControllerTest, ASecondClaimFailsUntilTheLastEffectHasArrived) {
  Claim(5);
  // Leaves the claim in flight: the last of five effects is due at 0.8 / 5 * 4 + 0.8 = 1.44 s.
  runner.RunFrames(20);
  try {
    controller->PlayClaimAnimation(3, kStart, kEnd, {});
    FAIL() << "a claim started over a running one";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Can not play. Animation is not completed");
  }
  ASSERT_TRUE(runner.RunUntil([&] { return !controller->IsPlaying(); }, 120));
  // The refused claim of 3 must leave no trace: the recorded shares still add up to 5.
  EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), 5) << "the running claim went on undisturbed";
  // The same call that threw before now succeeds, so the refusal depended only on the running
  // claim.
  EXPECT_NO_THROW(controller->PlayClaimAnimation(3, kStart, kEnd, {}));
  EXPECT_TRUE(controller->IsPlaying());
}

// Neither zero nor a negative claim may throw, start playing, report a share or even create an
// effect object.
TEST_F(AttractorControllerTest, AClaimBelowOneDoesNothing) {
  for (int claim : {0, -4}) {
    Claim(claim);
    EXPECT_FALSE(controller->IsPlaying());
  }
  // Time passes before the last checks, so a share that arrived late would be caught too.
  runner.RunFrames(40);
  EXPECT_TRUE(shares.empty());
  EXPECT_EQ(EffectObjects(), 0);
}

}  // namespace
