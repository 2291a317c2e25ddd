// The outside-service stand-ins answer on the frame loop, never inside the call (but for start
// reports, which come in their frame unless a latency is asked for), and the desktop's URL handler
// is only ever given a web address as a single argument.
#include "engine/app/headless_runner.h"
#include "engine/platform/sdk/ad_mediation_service.h"
#include "engine/platform/sdk/app_events_service.h"
#include "engine/platform/sdk/desktop_device.h"
#include "engine/platform/sdk/service_callbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace engine;
using namespace engine::sdk;

namespace {

TEST(OutsideServicesTest, StartsReportInTheirFrameUnlessALatencyIsAskedFor) {
  HeadlessRunner runner;
  // With latency 0 the inner loop is skipped, so both reports must have arrived by the time the
  // calls return. With 3, nothing may arrive before the third frame has run.
  for (int latency : {0, 1, 3}) {
    SCOPED_TRACE("latency " + std::to_string(latency));
    // The resets come before the latency is set because resetting AdMediationService puts it back
    // to 0, as the end of this test checks.
    AdMediationService::Reset();
    AppEventsService::Reset();
    SetStartLatencyFrames(latency);
    int initialised = 0;
    // Subscribed before InitializeSdk, since with latency 0 the report does not wait for a later
    // frame.
    auto subscription = AdMediationService::OnSdkInitialized([&](const AdSdkConfiguration&) { ++initialised; });
    AdMediationService::InitializeSdk();
    bool appEventsDone = false;
    AppEventsService::Init([&] { appEventsDone = true; }, {});
    for (int frame = 0; frame < latency; ++frame) {
      EXPECT_EQ(initialised, 0) << "frame " << frame;
      EXPECT_FALSE(appEventsDone) << "frame " << frame;
      runner.RunFrames(1);
    }
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(AdMediationService::IsInitialized());
    EXPECT_TRUE(appEventsDone);
    runner.RunFrames(2);
    EXPECT_EQ(initialised, 1) << "reported once";
    // The callback refers to this pass's counter, so it is removed before the counter goes out of
    // scope.
    subscription.Dispose();
  }
  AdMediationService::Reset();
  EXPECT_EQ(StartLatencyFrames(), 0) << "a reset returns to the default";
}

TEST(OutsideServicesTest, AnswersComeOnALaterFrameAndNotAfterAReset) {
  HeadlessRunner runner;
  AdMediationService::Reset();
  AdMediationService::InitializeSdk();
  AdMediationService::LoadInterstitial("unit");
  EXPECT_FALSE(AdMediationService::IsInterstitialReady("unit")) << "not inside the call";
  runner.RunFrames(1);
  EXPECT_TRUE(AdMediationService::IsInterstitialReady("unit"));

  AdMediationService::LoadInterstitial("other");
  // The load is still waiting for its frame when the reset comes. Two frames are then run, one
  // more than the first load needed, so a late answer would have had time to arrive.
  AdMediationService::Reset();
  runner.RunFrames(2);
  EXPECT_FALSE(AdMediationService::IsInterstitialReady("other")) << "an answer queued before the reset is dropped";
}

TEST(OutsideServicesTest, OnlyWebAddressesAreOpened) {
  std::vector<std::vector<std::string>> launched;
  // Stands in for starting a real program and records the arguments. It reports success every
  // time, so a false result from OpenUrl means that the address itself was refused.
  DesktopDevice::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  struct Case {
    const char* url;
    bool opened;
  };
  // Being http or https is not enough: an address with a space, a line break or no host is refused
  // as well. "--help" matters because the launched program could take it for an option.
  const Case cases[] = {
      {"https://example.org/page?a=1&b=2", true},
      {"http://example.org", true},
      {"https://example.org/;rm -rf ~", false},
      {"https://example.org/x\ny", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://", false},
      {"https:///path", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    launched.clear();
    EXPECT_EQ(DesktopDevice::OpenUrl(c.url), c.opened);
    // The whole address must arrive as one argument, with its "&" intact and no shell in between.
    if (c.opened)
      EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
    else
      EXPECT_TRUE(launched.empty());
  }
  // The launcher holds a reference to the local list, so it must be replaced before this test
  // returns.
  DesktopDevice::SetLauncher({});
}

TEST(OutsideServicesTest, TheLanguageComesFromTheUsersLocale) {
  // Copies the text, because later setenv calls may invalidate getenv's pointer, and keeps unset
  // apart from empty so that each can be restored as it was.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> before[3];
  for (int i = 0; i < 3; ++i) before[i] = saved(names[i]);

  struct Case {
    const char* lcAll;
    const char* lang;
    const char* language;
  };
  // A non-empty LC_ALL wins, so de_AT beats fr_FR and gives "de". An empty one is passed over, and
  // pt_BR.UTF-8 is cut down to "pt". The C locale names no language and gives "en", as does having
  // nothing set.
  const Case cases[] = {{"", "pt_BR.UTF-8", "pt"}, {"de_AT", "fr_FR", "de"}, {"", "C.UTF-8", "en"}, {"", "", "en"}};
  // LC_MESSAGES is removed each time because it ranks between the other two, and a value from the
  // machine running the test could decide the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ::setenv("LC_ALL", c.lcAll, 1);
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(DesktopDevice::Language(), c.language);
  }
  for (int i = 0; i < 3; ++i) {
    if (before[i])
      ::setenv(names[i], before[i]->c_str(), 1);
    else
      ::unsetenv(names[i]);
  }
}

}  // namespace
