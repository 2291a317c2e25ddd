// The advertising wrapper: start, the show rules, reloads and the kept user id.
#include "game/services/max_sdk.h"
#include "engine/platform/device_id.h"
#include "game/services/tests/service_fixture.h"

#include <memory>
#include <optional>

using namespace engine::sdk;
using Tandri::ThirdPartySdk::MaxSdk;
using namespace std::chrono_literals;

namespace {

class MaxSdkTest : public service_test::ServiceFixture {
 protected:
  // A started wrapper with loaded units; the clock is the test's own, at the start time.
  MaxSdk& StartAds(AdMediationService::Outcomes outcomes = {}) {
    // Set before the wrapper starts, because the outcomes also decide whether the service
    // initialises at all.
    AdMediationService::SetOutcomes(outcomes);
    // The wrapper reads the fixture's clock at each call, so adding to "now" lets the interval
    // pass without waiting. A second StartAds replaces the wrapper of the first.
    ads = std::make_unique<MaxSdk>([this] { return now; });
    ads->Initialize(service_test::TestSettings());
    // The service reports its start a frame later, and the loads requested below need a frame of
    // their own.
    runner.RunFrames(1);
    ads->LoadAds("", {});
    runner.RunFrames(1);
    return *ads;
  }
  // Shows and steps until the answer arrives (or a few frames pass); nullopt when none came.
  std::optional<bool> Interstitial(int level) {
    std::optional<bool> answer;
    int answers = 0;
    // The comma stores the answer and counts it in one statement, so the check below can catch a
    // callback that is called twice.
    ads->ShowInterstitial("level_end", level, [&](bool shown) { answer = shown, ++answers; });
    runner.RunFrames(3);
    EXPECT_LE(answers, 1);
    return answer;
  }
  std::optional<bool> Rewarded() {
    std::optional<bool> answer;
    int answers = 0;
    ads->ShowRewardedAd("double_coins", [&](bool rewarded) { answer = rewarded, ++answers; });
    runner.RunFrames(3);
    EXPECT_LE(answers, 1);
    return answer;
  }
  int Requests(const char* call, const char* unit) { return AdMediationService::CountRequests(call, unit); }

  // A fixed time, so no result depends on the machine's clock.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1000h;
  std::unique_ptr<MaxSdk> ads;
};

// The test settings ask for level 3 and 30 seconds, and the cases sit on both sides of each limit:
// 30000 ms is enough and 29999 ms is not, level 3 is enough and level 2 is not. The interval
// already counts from the start of the wrapper, before anything has been shown.
TEST_F(MaxSdkTest, AnInterstitialNeedsReadinessTheStartLevelAndTheInterval) {
  struct Case {
    const char* name;
    bool initializes;
    int level;
    std::chrono::milliseconds sinceStart;
    bool shown;
  };
  const Case cases[] = {
      {"allowed", true, 3, 30000ms, true},
      {"exactly the interval is enough", true, 5, 30000ms, true},
      {"one level below the start level", true, 2, 60000ms, false},
      {"just inside the interval", true, 3, 29999ms, false},
      {"service never initialised", false, 3, 60000ms, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStandIns();
    StartAds({.initializes = c.initializes});
    now += c.sinceStart;
    // A refusal must answer false; an answer that never came would be an empty optional and fail
    // here.
    EXPECT_EQ(Interstitial(c.level), c.shown);
    EXPECT_EQ(Requests("ShowInterstitial", "interstitial-unit"), c.shown ? 1 : 0) << "a refusal asks nothing";
  }
}

// In seconds from the start: shown at 30, refused at 40, rewarded at 60, refused at 89, shown at
// 90. Counted from the first interstitial alone, 89 would be 59 seconds later and allowed, so the
// refusal there shows that the rewarded one restarted the wait.
TEST_F(MaxSdkTest, EveryFullScreenAdvertisementRestartsTheInterval) {
  StartAds();
  now += 30s;
  EXPECT_EQ(Interstitial(3), true);
  now += 10s;
  EXPECT_EQ(Interstitial(3), false) << "second interstitial within the interval";
  now += 20s;
  EXPECT_EQ(Rewarded(), true);
  now += 29s;
  EXPECT_EQ(Interstitial(3), false) << "the rewarded advertisement restarted the interval";
  now += 1s;
  EXPECT_EQ(Interstitial(3), true);
}

TEST_F(MaxSdkTest, ARewardedAdvertisementAnswersWhetherTheRewardCame) {
  struct Case {
    const char* name;
    AdMediationService::Outcomes outcomes;
    std::optional<bool> answer;
  };
  const Case cases[] = {
      {"reward before hidden", {.reward = AdMediationService::RewardTiming::BeforeHidden}, true},
      {"reward just after hidden still counts", {.reward = AdMediationService::RewardTiming::AfterHidden}, true},
      {"closed early", {.reward = AdMediationService::RewardTiming::Never}, false},
      {"display failed", {.displayFails = true}, false},
      {"no fill", {.fill = false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStandIns();
    StartAds(c.outcomes);
    EXPECT_EQ(Rewarded(), c.answer);
  }
}

TEST_F(MaxSdkTest, AFailedDisplayReportsNothingShownAndKeepsTheInterval) {
  StartAds({.displayFails = true});
  now += 30s;
  EXPECT_EQ(Interstitial(3), false);
  // One request tells a failed display from a refusal by the rules, which would have asked the
  // service nothing.
  EXPECT_EQ(Requests("ShowInterstitial", "interstitial-unit"), 1);
  AdMediationService::SetOutcomes({});
  // Gives the unit a frame to load again after the failure. The clock stays at 30 seconds, so the
  // next show succeeds only if the failure did not restart the interval.
  runner.RunFrames(1);
  EXPECT_EQ(Interstitial(3), true) << "nothing was seen, so no new wait";
}

TEST_F(MaxSdkTest, UnitsAreReloadedAtOnceAfterAShowAndASecondAfterEachFailedLoad) {
  // Set before the start, so the very first load fails and two retries fail after it.
  AdMediationService::FailNextLoads("interstitial-unit", 3);
  StartAds();
  // Long enough for the three waits of one second between the four requests.
  runner.RunSeconds(5);
  std::vector<double> times;
  for (const auto& request : AdMediationService::Requests())
    if (request.call == "LoadInterstitial") times.push_back(request.time);
  ASSERT_EQ(times.size(), 4u) << "three failures, four requests";
  // The retry runs on frames, so a gap may miss the second by up to two frames of a thirtieth
  // each.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0, 2.0 / 30) << "gap " << i;
  EXPECT_TRUE(ads->IsInterstitialReady());

  EXPECT_EQ(Requests("LoadRewardedAd", "rewarded-unit"), 1);
  // The answer is not needed here; the show is what uses up the loaded ad and brings the second
  // load request.
  Rewarded();
  EXPECT_EQ(Requests("LoadRewardedAd", "rewarded-unit"), 2) << "reloaded as soon as the show ended";
  EXPECT_TRUE(ads->IsRewardedAdReady());
  EXPECT_EQ(Requests("CreateBanner", "banner-unit"), 1);
  // Looks at the first request on record, so the check also depends on what the wrapper asks for
  // first.
  EXPECT_EQ(AdMediationService::Requests().front().placement, "7") << "the banner sits at the bottom centre";
}

TEST_F(MaxSdkTest, TheUserIdIsTheDeviceIdentifierKeptAcrossRuns) {
  EXPECT_FALSE(engine::Preferences().HasKey(MaxSdk::UserIdKey));
  StartAds();
  const std::string id = engine::DeviceIdentifier();
  EXPECT_EQ(AdMediationService::UserId(), id);
  EXPECT_EQ(AdMediationService::SdkKey(), "fake-sdk-key-0000");

  engine::ResetPreferences();  // the next run reads the file again
  // Nothing in the test saves the preferences, so the id can be in the file only if the wrapper
  // wrote it there itself.
  EXPECT_EQ(engine::Preferences().GetString(MaxSdk::UserIdKey), id) << "flushed at once";
  // Differs from the device identifier, so the last check shows that a stored id wins over a newly
  // read one.
  engine::Preferences().SetString(MaxSdk::UserIdKey, "kept-from-an-earlier-run");
  ResetStandIns();
  StartAds();
  EXPECT_EQ(AdMediationService::UserId(), "kept-from-an-earlier-run");
}

}  // namespace
