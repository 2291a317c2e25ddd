// The start-up scene headless: the services start, "Main" follows as soon as they are ready or
// after five seconds of game time, and the one service manager lives on into "Main".
#include "game/services/tests/service_fixture.h"

#include "engine/platform/application_info.h"
#include "engine/platform/debug_panel.h"
#include "engine/platform/sdk/service_callbacks.h"
#include "game/progression/home_ui.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"

using Tandri::ThirdPartySdk::ThirdPartySdkManager;

namespace {

class BootTest : public service_test::ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    engine::SaveStore::ClearCache();
    Velmora::RegisterScenes();
    // Unlike what start-up sets, so only settings that start-up really makes pass.
    world.SetTargetFrameRate(60);
    world.SetVSyncCount(1);
    engine::DebugPanel::Reset();
  }
  bool InMain() { return world.ActiveSceneName() == Velmora::kMainSceneName; }
  // What start-up has set by the time the splash is built.
  void ExpectBootSettings() {
    EXPECT_EQ(world.TargetFrameRate(), 30);
    EXPECT_EQ(world.VSyncCount(), 0);
    EXPECT_EQ(engine::DebugPanel::IsInitialized(), engine::IsDevelopmentBuild())
        << "the panel is for development builds";
    EXPECT_NE(engine::DebugPanel::FindButton("Game", "ResetSaveData"), nullptr)
        << "the testers' options are registered";
  }
};

TEST_F(BootTest, ServicesReadyAtOnceBringMainAtTheEndOfTheSplashsFirstFrame) {
  runner.Start(Velmora::kSplashSceneName);
  ExpectBootSettings();
  runner.RunFrames(1);
  EXPECT_TRUE(ThirdPartySdkManager::IsInitialized());
  EXPECT_TRUE(InMain()) << "Main is built by the end of the first frame and is what it presents";
  runner.RunFrames(1);
  EXPECT_NE(world.FindObjectOfType<Velmora::Main::HomeUI>(), nullptr) << "the home screen is up";
}

TEST_F(BootTest, MainLoadsInTheFrameTheSplashSeesTheServicesReady) {
  // Services that take a real service's time to report back.
  engine::sdk::SetStartLatencyFrames(3);
  runner.Start(Velmora::kSplashSceneName);
  ExpectBootSettings();
  int readyFrame = -1, mainFrame = -1;
  for (int frame = 0; frame < 150 && mainFrame < 0; ++frame) {
    bool readyBefore = ThirdPartySdkManager::IsInitialized();
    runner.RunFrames(1);
    if (readyBefore && readyFrame < 0) readyFrame = frame;  // ready as this frame's update began
    if (InMain()) mainFrame = frame;
  }
  ASSERT_GE(readyFrame, 0) << "the services never became ready";
  EXPECT_EQ(mainFrame, readyFrame) << "Main did not follow in the frame readiness was seen";
  EXPECT_LT(world.Time(), 2.0);
  EXPECT_EQ(world.FindObjectsOfType<ThirdPartySdkManager>().size(), 1u) << "the manager lives on into Main";
  EXPECT_NE(world.FindObjectOfType<Velmora::Main::HomeUI>(), nullptr) << "the home screen is up";
}

TEST_F(BootTest, ServicesThatNeverGetReadyLetMainInAfterFiveSecondsOfGameTime) {
  engine::sdk::AdMediationService::SetOutcomes({.initializes = false});
  runner.Start(Velmora::kSplashSceneName);
  ExpectBootSettings();
  // A paused game (time scale 0) does not count towards the five seconds.
  world.SetTimeScale(0);
  runner.RunSeconds(6);
  EXPECT_FALSE(InMain());
  world.SetTimeScale(1);
  const double start = world.Time();
  ASSERT_TRUE(runner.RunUntil([&] { return InMain(); }, 200));
  EXPECT_NEAR(world.Time() - start, 5.0, 1.5 / 30);
  EXPECT_FALSE(ThirdPartySdkManager::IsInitialized());
  EXPECT_EQ(world.FindObjectsOfType<ThirdPartySdkManager>().size(), 1u);
}

}  // namespace
