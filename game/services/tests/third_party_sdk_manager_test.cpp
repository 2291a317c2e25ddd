// Starting the outside services one after another from the start-up scene.
#include "engine/core/log.h"
#include "engine/platform/sdk/service_callbacks.h"
#include "game/services/tests/service_fixture.h"

#include <fstream>
#include <optional>

using namespace engine::sdk;
using Tandri::ThirdPartySdk::ThirdPartySdkManager;

namespace {

class ManagerTest : public service_test::ServiceFixture {
 protected:
  // Services in start order have been asked to start.
  struct Started {
    bool ads, attribution, appEvents, analytics;
    bool operator==(const Started&) const = default;
  };
  static Started WhoStarted() {
    return {AdMediationService::InitializeCalls() > 0, AttributionService::IsStarted(),
            AppEventsService::InitCalls() > 0, AnalyticsService::InitializeCalls() > 0};
  }
  static void RegisterScenes() {
    // Scene registration is static and outlasts a single world, so a repeated call must not
    // register the names twice.
    if (engine::World::IsSceneRegistered("ServicesStartUp")) return;
    engine::World::RegisterScene("ServicesStartUp", [](engine::World&) {});
    engine::World::RegisterScene("ServicesStartUpWithManager", [](engine::World& w) {
      // The object's name differs from the one the manager gives itself, which lets a test tell
      // reuse from creation.
      w.CreateObject("Services").AddComponent<ThirdPartySdkManager>();
    });
    engine::World::RegisterScene("ServicesNext", [](engine::World&) {});
  }
};

TEST_F(ManagerTest, ReadinessIsRaisedInTheFrameTheLastServiceIsReadyAndReportedOnce) {
  // Stand-ins ready in the frame they start (the default) are all started at once; a real
  // service's latency holds back every service after it until it is ready.
  for (int latency : {0, 1}) {
    SCOPED_TRACE("start latency " + std::to_string(latency));
    ResetStandIns();
    SetStartLatencyFrames(latency);
    // Frames stepped since the start; 0 for what happens within the start call.
    const uint64_t startFrame = world.FrameCount();
    std::optional<uint64_t> analyticsReady;
    auto watch = AnalyticsService::OnRemoteConfigsUpdated([&] { analyticsReady = world.FrameCount() - startFrame; });
    int callbacks = 0;
    ThirdPartySdkManager::Initialize([&] { ++callbacks; });
    ThirdPartySdkManager::Initialize([&] { ++callbacks; });  // a second start while running: ignored
    // The start runs up to its first wait inside the call, and the wrapper is set before that
    // point.
    ASSERT_NE(ThirdPartySdkManager::MaxSdk(), nullptr) << "the advertising wrapper is published when the start begins";
    if (latency > 0) {
      EXPECT_EQ(WhoStarted(), (Started{true, false, false, false})) << "nothing after advertising before it is ready";
    }

    // Bounded at 30 frames, so a chain that hangs fails the test rather than blocking it.
    for (int i = 0; i < 30 && !ThirdPartySdkManager::IsInitialized(); ++i) {
      EXPECT_EQ(callbacks, 0);
      runner.RunFrames(1);
    }
    ASSERT_TRUE(ThirdPartySdkManager::IsInitialized());
    ASSERT_TRUE(analyticsReady.has_value());
    // Readiness is checked after every single frame, so equal counts mean the chain ended in the
    // very frame analytics became ready, not one later.
    EXPECT_EQ(world.FrameCount() - startFrame, *analyticsReady) << "seen in the frame the last service is ready";
    if (latency == 0) {
      EXPECT_EQ(*analyticsReady, 0u) << "every service ready within the start";
    }
    EXPECT_EQ(callbacks, 1);

    // This callback is dropped, not run at once: the count stays at 1.
    ThirdPartySdkManager::Initialize([&] { ++callbacks; });
    runner.RunFrames(5);
    EXPECT_EQ(callbacks, 1) << "a start after readiness calls nothing back";
    EXPECT_EQ(AdMediationService::InitializeCalls(), 1);
    EXPECT_EQ(world.FindObjectsOfType<ThirdPartySdkManager>().size(), 1u);
    // The handler captures locals of this iteration, so it is released before they end.
    watch.Dispose();
    world.DestroyImmediate(ThirdPartySdkManager::FindOrCreateInstance().GetSceneObject());
    if (auto* analytics = world.Find("GameAnalytics")) world.DestroyImmediate(*analytics);
  }
}

TEST_F(ManagerTest, AServiceThatNeverGetsReadyHoldsBackEveryServiceAfterIt) {
  struct Case {
    const char* holdUp;
    void (*arrange)();
    Started expected;
  };
  // Services start in order, so the one held up is the last to have been asked. With app events
  // failing, the first three are started and analytics is not; with analytics never ready all four
  // are started, yet the manager still does not report readiness.
  const Case cases[] = {
      {"advertising", [] { AdMediationService::SetOutcomes({.initializes = false}); }, {true, false, false, false}},
      {"app events", [] { AppEventsService::SetInitFails(true); }, {true, true, true, false}},
      {"analytics", [] { AnalyticsService::SetNeverReady(true); }, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdUp);
    // Must come before `arrange`, as it undoes the fault set by the previous case.
    ResetStandIns();
    c.arrange();
    engine::LogCapture log;
    bool called = false;
    ThirdPartySdkManager::Initialize([&] { called = true; });
    runner.RunFrames(90);
    EXPECT_EQ(WhoStarted(), c.expected);
    EXPECT_FALSE(ThirdPartySdkManager::IsInitialized());
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Contains("Failed to Initialize the Facebook SDK"), std::string(c.holdUp) == "app events");
    // Ending the object cancels the wait still pending and frees the start for the next case.
    world.DestroyImmediate(ThirdPartySdkManager::FindOrCreateInstance().GetSceneObject());
  }
}

TEST_F(ManagerTest, TheManagerIsMadeOrReusedOnceAndOutlivesTheStartUpScene) {
  RegisterScenes();
  struct Case {
    const char* scene;
    const char* objectName;
  };
  for (const Case c :
       {Case{"ServicesStartUp", "ThirdPartySdkManager"}, Case{"ServicesStartUpWithManager", "Services"}}) {
    SCOPED_TRACE(c.scene);
    ResetStandIns();
    // Managers are kept across scene loads, so one left by the previous case would survive the
    // load below and be reused.
    for (auto* old : world.FindObjectsOfType<ThirdPartySdkManager>()) world.DestroyImmediate(old->GetSceneObject());
    if (auto* analytics = world.Find("GameAnalytics")) world.DestroyImmediate(*analytics);
    world.LoadSceneNow(c.scene);
    // Called after the scene is in place, so that a manager already in it can be found.
    ThirdPartySdkManager::Initialize();
    ASSERT_TRUE(runner.RunUntil([] { return ThirdPartySdkManager::IsInitialized(); }, 30));

    world.LoadScene("ServicesNext");
    runner.RunFrames(2);
    auto managers = world.FindObjectsOfType<ThirdPartySdkManager>();
    ASSERT_EQ(managers.size(), 1u);
    // "Services" shows that the scene's own manager was used; "ThirdPartySdkManager" shows that a
    // new object was made.
    EXPECT_EQ(managers[0]->GetSceneObject().Name(), c.objectName);
    EXPECT_NE(world.Find("GameAnalytics"), nullptr) << "the analytics service's object persists too";
    ASSERT_NE(ThirdPartySdkManager::MaxSdk(), nullptr);
    EXPECT_TRUE(ThirdPartySdkManager::MaxSdk()->IsInitialized());
  }
}

TEST_F(ManagerTest, WithoutTheSettingsAssetNoServiceStarts) {
  // The folder does not exist, so the loader returns nothing instead of throwing; the fixture puts
  // the real assets folder back.
  engine::SetAssetsFolder(folder / "no-assets");
  engine::LogCapture log;
  ThirdPartySdkManager::Initialize();
  runner.RunFrames(30);
  EXPECT_EQ(ThirdPartySdkManager::MaxSdk(), nullptr);
  EXPECT_FALSE(ThirdPartySdkManager::IsInitialized());
  EXPECT_EQ(WhoStarted(), (Started{false, false, false, false}));
  EXPECT_TRUE(log.Contains("ThirdPartySdkSettings"));
}

}  // namespace
