// Starting the outside services one after another from the start-up scene.
#include "engine/core/log.h"
#include "game/services/tests/service_fixture.h"

#include <fstream>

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
    if (engine::World::IsSceneRegistered("ServicesStartUp")) return;
    engine::World::RegisterScene("ServicesStartUp", [](engine::World&) {});
    engine::World::RegisterScene("ServicesStartUpWithManager", [](engine::World& w) {
      w.CreateObject("Services").AddComponent<ThirdPartySdkManager>();
    });
    engine::World::RegisterScene("ServicesNext", [](engine::World&) {});
  }
};

TEST_F(ManagerTest, ReadinessIsRaisedInTheFrameTheLastServiceIsReadyAndReportedOnce) {
  int callbacks = 0;
  ThirdPartySdkManager::Initialize([&] { ++callbacks; });
  ThirdPartySdkManager::Initialize([&] { ++callbacks; });  // a second start while running: ignored
  ASSERT_NE(ThirdPartySdkManager::MaxSdk(), nullptr) << "the advertising wrapper is published when the start begins";
  EXPECT_EQ(WhoStarted(), (Started{true, false, false, false})) << "nothing after advertising before it is ready";

  uint64_t analyticsReadyFrame = 0;
  auto watch = AnalyticsService::OnRemoteConfigsUpdated([&] { analyticsReadyFrame = world.FrameCount(); });
  uint64_t seenFrame = 0;
  for (int i = 0; i < 30 && !seenFrame; ++i) {
    runner.RunFrames(1);
    if (ThirdPartySdkManager::IsInitialized())
      seenFrame = world.FrameCount();
    else
      EXPECT_EQ(callbacks, 0);
  }
  ASSERT_NE(analyticsReadyFrame, 0u);
  EXPECT_EQ(seenFrame, analyticsReadyFrame);
  EXPECT_EQ(callbacks, 1);

  ThirdPartySdkManager::Initialize([&] { ++callbacks; });
  runner.RunFrames(5);
  EXPECT_EQ(callbacks, 1) << "a start after readiness calls nothing back";
  EXPECT_EQ(AdMediationService::InitializeCalls(), 1);
  EXPECT_EQ(world.FindObjectsOfType<ThirdPartySdkManager>().size(), 1u);
  watch.Dispose();
}

TEST_F(ManagerTest, AServiceThatNeverGetsReadyHoldsBackEveryServiceAfterIt) {
  struct Case {
    const char* holdUp;
    void (*arrange)();
    Started expected;
  };
  const Case cases[] = {
      {"advertising", [] { AdMediationService::SetOutcomes({.initializes = false}); }, {true, false, false, false}},
      {"app events", [] { AppEventsService::SetInitFails(true); }, {true, true, true, false}},
      {"analytics", [] { AnalyticsService::SetNeverReady(true); }, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdUp);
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
    for (auto* old : world.FindObjectsOfType<ThirdPartySdkManager>()) world.DestroyImmediate(old->GetSceneObject());
    if (auto* analytics = world.Find("GameAnalytics")) world.DestroyImmediate(*analytics);
    world.LoadSceneNow(c.scene);
    ThirdPartySdkManager::Initialize();
    ASSERT_TRUE(runner.RunUntil([] { return ThirdPartySdkManager::IsInitialized(); }, 30));

    world.LoadScene("ServicesNext");
    runner.RunFrames(2);
    auto managers = world.FindObjectsOfType<ThirdPartySdkManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0]->GetSceneObject().Name(), c.objectName);
    EXPECT_NE(world.Find("GameAnalytics"), nullptr) << "the analytics service's object persists too";
    ASSERT_NE(ThirdPartySdkManager::MaxSdk(), nullptr);
    EXPECT_TRUE(ThirdPartySdkManager::MaxSdk()->IsInitialized());
  }
}

TEST_F(ManagerTest, WithoutTheSettingsAssetNoServiceStarts) {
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
