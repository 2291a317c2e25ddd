// The haptic button and the device utilities of this desktop build and of the phone build.
#include "engine/core/screen.h"
#include "engine/platform/application_info.h"
#include "engine/platform/sdk/desktop_device.h"
#include "engine/ui/tests/ui_fixture.h"
#include "game/services/haptic_button.h"
#include "game/services/native_utils.h"
#include "game/services/native_utils_plugin_android.h"
#include "game/services/native_utils_plugin_stub.h"
#include "game/services/tests/service_fixture.h"

using namespace OstrelKit::Native;
using engine::sdk::DesktopDevice;
using engine::sdk::HapticsPlayer;

namespace {

class HapticButtonTest : public engine::testing_ui::UiFixture {
 protected:
  // The player's record is shared by the whole process, so it is cleared on both sides of each
  // test.
  void SetUp() override { HapticsPlayer::Reset(); }
  void TearDown() override { HapticsPlayer::Reset(); }
};

TEST_F(HapticButtonTest, ClicksVibrateUnlessTheButtonIsSwitchedOff) {
  struct Case {
    const char* name;
    bool withButton;
    bool interactable;
    size_t vibrations;
  };
  // An element without a button still vibrates; only a button that is present and not interactable
  // keeps it silent.
  for (const Case& c : {Case{"plain element", false, true, 2}, Case{"enabled button", true, true, 2},
                        Case{"disabled button", true, false, 0}}) {
    SCOPED_TRACE(c.name);
    HapticsPlayer::Reset();
    auto& canvas = MakeCanvas(c.name);
    auto& element = Make<engine::Image>(Root(canvas), "element", {0, 0}, {400, 400});
    if (c.withButton) element.GetSceneObject().AddComponent<engine::Button>().interactable = c.interactable;
    auto& haptic = element.GetSceneObject().AddComponent<Tandri::Haptics::HapticButton>();
    haptic._type = Tandri::Haptics::HapticType::MediumImpact;
    // The middle of a 1080 by 1920 screen, where the element lies.
    Tap({540, 960});
    Tap({540, 960});
    // Each vibration is recorded as a 5 for MediumImpact, so two taps give {5, 5} and the disabled
    // button gives an empty list.
    EXPECT_EQ(HapticsPlayer::Played(), std::vector<int>(c.vibrations, 5));
    // Removes the canvas at once, so the taps of the next case can't land on this element as well.
    world.DestroyImmediate(canvas.GetSceneObject());
  }
}

class NativeUtilsTest : public service_test::ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // Records the command and reports success, so no browser opens during the tests and each
    // argument can be checked.
    DesktopDevice::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    // The launcher holds a pointer to this fixture and has to go before the fixture does.
    DesktopDevice::SetLauncher({});
    // The plugin is shared too; one installed by a test must not answer the next test's questions.
    NativeUtils::SetPlugin(nullptr);
    ServiceFixture::TearDown();
  }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(NativeUtilsTest, TheDesktopStubAnswersWithThisMachinesFacts) {
  // Width and height differ, so swapped answers would show. The last line of the test puts the
  // portrait size back for the tests that follow.
  engine::Screen::SetSize(1280, 720);
  EXPECT_EQ(NativeUtils::GetDataDirectory(), engine::DataFolder().string());
  std::filesystem::path cache = NativeUtils::GetCacheDirectory();
  EXPECT_EQ(cache.parent_path(), engine::DataFolder());
  EXPECT_TRUE(std::filesystem::is_directory(cache));
  EXPECT_EQ(NativeUtils::GetVersion(), engine::ApplicationVersion());
  EXPECT_EQ(NativeUtils::GetBuildNumber(), engine::ApplicationVersion());
  EXPECT_EQ(NativeUtils::GetWidth(), 1280.0f);
  EXPECT_EQ(NativeUtils::GetHeight(), 720.0f);
  EXPECT_EQ(NativeUtils::GetScale(), 1.0f);
  EXPECT_EQ(NativeUtils::GetSafeAreaTop() + NativeUtils::GetSafeAreaBottom(), 0.0f);
  EXPECT_FALSE(NativeUtils::GetLanguage().empty());
  EXPECT_FALSE(NativeUtils::IsHapticFeedbackSupported());
  // Starts without a value, so "answered no" can be told from "never answered". No frame is run,
  // so the answer has to come during the call.
  std::optional<bool> answer;
  NativeUtils::OpenReviewDialog("app", "Rate us", "Enjoying it?", "Yes", "Later", [&](bool ok) { answer = ok; });
  EXPECT_EQ(answer, false) << "no dialog here, so the caller is not left waiting";
  engine::Screen::SetSize(1080, 1920);
}

TEST_F(NativeUtilsTest, OnlyWebAddressesReachTheDesktopHandlerAsOneArgument) {
  NativeUtils::ShowWebView("https://example.org/help?topic=a b");  // a space: refused
  NativeUtils::ShowWebView("file:///etc/passwd");
  // Goes through unchanged: the address is one element of the argument list, so no shell gets to
  // expand the $(...) part.
  NativeUtils::ShowWebView("https://example.org/help?x=$(reboot)");
  // This stub is given a store page, without which OpenReview would only log a warning.
  NativeUtils::SetPlugin(std::make_unique<NativeUtilsPlugin_Stub>("https://store.example/details"));
  NativeUtils::OpenReview("com.velmora.parking&x=1");
  // Two launches out of four calls: the address with a space and the file address leave no entry.
  // In the store address the & and = of the app id arrive as %26 and %3D, so the whole text stays
  // one id.
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{
                          {"xdg-open", "https://example.org/help?x=$(reboot)"},
                          {"xdg-open", "https://store.example/details?id=com.velmora.parking%26x%3D1"},
                      }));
}

// The phone build's runtime calls, recorded.
class RecordingAndroidPlugin : public NativeUtilsPlugin_Android {
 public:
  std::vector<std::string> journal;
  bool pressPositive = true;

  std::string GetDataDirectory() override { return "/data/files"; }
  std::string GetCacheDirectory() override { return "/data/cache"; }
  std::string GetVersion() override { return "1.2.3"; }
  std::string GetBuildNumber() override { return "45"; }
  std::string GetLanguage() override { return "de"; }

 protected:
  // Pixels and density; the plugin divides one by the other, so 1080 / 2.5 gives a width of 432
  // and 2400 / 2.5 a height of 960.
  DisplayMetrics ReadDisplayMetrics() override { return {1080, 2400, 2.5f}; }
  void ViewUrl(const std::string& url) override { journal.push_back("view " + url); }
  void ShowAlertDialog(const std::string& title, const std::string&, const std::string& positive,
                       const std::string& negative, std::function<void(bool)> onButton) override {
    journal.push_back("alert " + title + " [" + positive + "|" + negative + "]");
    // Answers during the call with the button the test chose, so the journal keeps the order of
    // dialog and follow-up.
    if (onButton) onButton(pressPositive);
  }
  void VibrateOnce(int64_t ms) override { journal.push_back("once " + std::to_string(ms)); }
  void VibrateWaveform(const std::vector<int64_t>& pattern) override {
    std::string text = "wave";
    // Joins the pattern into one entry, so {0, 5, 100, 5} reads "wave 0 5 100 5".
    for (int64_t ms : pattern) text += " " + std::to_string(ms);
    journal.push_back(text);
  }
};

TEST(NativeUtilsAndroidTest, ThePhonePluginsRulesOverItsRuntimeCalls) {
  RecordingAndroidPlugin plugin;
  EXPECT_FLOAT_EQ(plugin.GetWidth(), 432.0f);
  EXPECT_FLOAT_EQ(plugin.GetHeight(), 960.0f);
  EXPECT_FLOAT_EQ(plugin.GetScale(), 2.5f);
  EXPECT_TRUE(plugin.IsHapticFeedbackSupported());

  // Eight calls leave seven entries, because the value 7 lies outside the enum's types and must
  // play nothing.
  for (int type = 0; type <= 7; ++type) plugin.HapticFeedback(static_cast<FeedbackType>(type));
  EXPECT_EQ(plugin.journal, (std::vector<std::string>{"once 1", "once 5", "once 10", "wave 0 5 100 5", "wave 0 5 200 5",
                                                      "wave 0 5 50 5 50 5", "once 1"}))
      << "Selection feels like a light impact; 7 is no type";

  // Drops the vibrations, so the list below holds dialogs and opened pages only.
  plugin.journal.clear();
  std::vector<bool> answers;
  // Agreeing shows the dialog, opens the store page and answers true; declining shows the dialog
  // and answers false. That makes three journal entries for two dialogs.
  for (bool positive : {true, false}) {
    plugin.pressPositive = positive;
    plugin.OpenReviewDialog("com.velmora.parking", "Rate", "?", "Sure", "No", [&](bool ok) { answers.push_back(ok); });
  }
  // A plain alert has one button, so its negative label is empty and the entry ends in "[OK|]".
  plugin.Alert("Note", "Saved");
  EXPECT_EQ(plugin.journal,
            (std::vector<std::string>{"alert Rate [Sure|No]", "view market://details?id=com.velmora.parking",
                                      "alert Rate [Sure|No]", "alert Note [OK|]"}));
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
