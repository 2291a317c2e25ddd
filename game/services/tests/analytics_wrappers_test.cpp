// The analytics, attribution and app-events wrappers over their stand-ins.
#include "engine/core/log.h"
#include "engine/platform/sdk/service_callbacks.h"
#include "game/services/adjust_sdk.h"
#include "game/services/facebook_sdk.h"
#include "game/services/game_analytics_sdk.h"
#include "game/services/tests/service_fixture.h"

#include <regex>

using namespace engine::sdk;
using namespace Tandri::ThirdPartySdk;

namespace {

class AnalyticsWrappersTest : public service_test::ServiceFixture {};

// Plays two runs of each kind of build against the same preferences. A development build has to
// make an id in the first run and find it again in the second, while a release build must leave
// both the service and the preferences without one.
TEST_F(AnalyticsWrappersTest, OnlyDevelopmentBuildsMakeAndKeepACustomId) {
  for (bool development : {true, false}) {
    SCOPED_TRACE(development ? "development build" : "release build");
    ResetStandIns();
    // Without this the release pass would find the id that the development pass had stored.
    engine::Preferences().DeleteAll();  // a fresh install
    engine::Preferences().Save();
    std::string firstRun;
    for (int run = 0; run < 2; ++run) {
      // Drops the copy in memory, so the second run sees only what the first one wrote to the
      // file.
      engine::ResetPreferences();
      AnalyticsService::Reset();
      engine::sdk::SetStartLatencyFrames(1);  // as a real service: it reports back later
      GameAnalyticsSdk analytics(development);
      analytics.Initialize(service_test::TestSettings());
      EXPECT_FALSE(analytics.IsInitialized()) << "ready only with the first remote configuration";
      runner.RunFrames(1);
      EXPECT_TRUE(analytics.IsInitialized());
      EXPECT_TRUE(AnalyticsService::IsSubscribedToAdImpressions());
      EXPECT_NE(world.Find("GameAnalytics"), nullptr);
      if (run == 0) firstRun = AnalyticsService::CustomId();
      // Compares the id with itself in run 0; the check counts in run 1, where a newly made id
      // would differ.
      EXPECT_EQ(AnalyticsService::CustomId(), firstRun);
    }
    // Reloads once more, so the checks below read the stored file and not what the last run left
    // in memory.
    engine::ResetPreferences();
    if (development) {
      EXPECT_TRUE(std::regex_match(firstRun, std::regex("[0-9a-f]{32}"))) << firstRun;
      EXPECT_EQ(engine::Preferences().GetString(GameAnalyticsSdk::CustomIdKey), firstRun);
    } else {
      EXPECT_EQ(firstRun, "");
      EXPECT_FALSE(engine::Preferences().HasKey(GameAnalyticsSdk::CustomIdKey));
    }
  }
}

TEST_F(AnalyticsWrappersTest, AttributionRunsInTheSandboxOnlyInDevelopmentBuilds) {
  for (auto [development, environment] :
       {std::pair{true, AttributionEnvironment::Sandbox}, std::pair{false, AttributionEnvironment::Production}}) {
    ResetStandIns();
    AdjustSdk attribution(development);
    attribution.Initialize(service_test::TestSettings());
    EXPECT_TRUE(attribution.IsInitialized()) << "ready at once";
    ASSERT_TRUE(AttributionService::IsStarted());
    EXPECT_EQ(AttributionService::LastConfig().environment, environment);
    EXPECT_EQ(AttributionService::LastConfig().appToken, "000000000000");
    EXPECT_TRUE(AttributionService::LastConfig().sendInBackground);
  }
}

TEST_F(AnalyticsWrappersTest, GameTimeStandsStillWhileAppEventsCoverTheGame) {
  engine::sdk::SetStartLatencyFrames(1);  // as a real service: it reports back later
  FacebookSdk appEvents;
  appEvents.Initialize(service_test::TestSettings());
  EXPECT_FALSE(appEvents.IsInitialized());
  // The one frame of latency set above makes the state between the call and the service's report
  // visible.
  runner.RunFrames(1);
  EXPECT_TRUE(appEvents.IsInitialized());
  EXPECT_EQ(AppEventsService::Activations(), 1);

  // False means that something covers the game. The time scale has to drop to 0 by the next frame
  // and return to 1 once the game shows again.
  AppEventsService::SimulateGameShown(false);
  runner.RunFrames(1);
  EXPECT_EQ(world.TimeScale(), 0.0f);
  AppEventsService::SimulateGameShown(true);
  runner.RunFrames(1);
  EXPECT_EQ(world.TimeScale(), 1.0f);

  // A second wrapper meets a service that already runs: activations go from 1 to 2 with no frame
  // in between, while the service itself is still initialised only once.
  FacebookSdk again;
  again.Initialize(service_test::TestSettings());
  EXPECT_EQ(AppEventsService::Activations(), 2) << "a running service records the activation at once";
  EXPECT_EQ(AppEventsService::InitCalls(), 1);
}

// None of the wrappers is initialised here, so the status has to reach the services without a
// start.
TEST_F(AnalyticsWrappersTest, RefusedTrackingReachesEveryServiceThatTakesIt) {
  GameAnalyticsSdk analytics(true);
  AdjustSdk attribution(true);
  FacebookSdk appEvents;
  // Allowing comes first, so the refusal has to change each flag and can't pass on a starting
  // value.
  for (bool allow : {true, false}) {
    analytics.ApplyAppTrackingStatus(allow);
    attribution.ApplyAppTrackingStatus(allow);
    appEvents.ApplyAppTrackingStatus(allow);
    EXPECT_EQ(AnalyticsService::IsEventSubmissionEnabled(), allow);
    EXPECT_EQ(AppEventsService::IsAdvertiserTrackingEnabled(), allow);
    // The opposite sense of the two flags above: the device counts as forgotten when tracking is
    // refused.
    EXPECT_EQ(AttributionService::IsDeviceForgotten(), !allow);
  }
}

}  // namespace
