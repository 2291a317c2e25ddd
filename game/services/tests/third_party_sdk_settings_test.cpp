// The service settings asset: the shipped placeholders load, and a damaged file is reported
// without quoting what it holds.
#include "game/services/tests/service_fixture.h"

#include <fstream>

using Tandri::ThirdPartySdk::ThirdPartySdkSettings;

namespace {

// Loads the settings once from the shipped asset and then from deliberately broken files.
// WriteAsset puts a text under the real file name in the test's own folder and points the assets
// there, so LoadResource runs unchanged; the fixture's TearDown restores the assets folder.
class SettingsTest : public service_test::ServiceFixture {
 protected:
  void WriteAsset(const std::string& text) {
    std::filesystem::create_directories(folder / "assets");
    // The stream is a temporary, so the file is closed by the end of this statement, before
    // anything reads it.
    std::ofstream(folder / "assets" / "third_party_sdk_settings.json") << text;
    engine::SetAssetsFolder(folder / "assets");
  }
};

TEST_F(SettingsTest, TheShippedAssetLoadsByNameWithTheAndroidValues) {
  auto settings = ThirdPartySdkSettings::LoadResource("ThirdPartySdkSettings");
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->AdjustAppToken(), std::string(12, '0')) << "placeholder token of the real length";
  EXPECT_TRUE(settings->MaxSdkKey().starts_with("fake-sdk-key-"));
  EXPECT_EQ(settings->MaxRewardAdUnitId(), "0000000000000003");
  EXPECT_GT(settings->MaxInterstitialTimer(), 0.0f);
  // An unknown name gives an empty result, not an exception.
  EXPECT_FALSE(ThirdPartySdkSettings::LoadResource("SomethingElse").has_value());
}

TEST_F(SettingsTest, ADamagedFileNamesTheProblemButNeverTheSecret) {
  const std::string secret = "sEcReT-0123456789";
  // Every required field except the key and the timer, which each case adds in its own damaged
  // form.
  const std::string valid =
      R"("_adjustAndroidToken": "t", "_adjustIOSToken": "t", "_maxAndroidBannerAdUnitId": "b",
         "_maxAndroidInterstitialAdUnitId": "i", "_maxAndroidRewardedAdUnitId": "r", "_maxIOSBannerAdUnitId": "b",
         "_maxIOSInterstitialAdUnitId": "i", "_maxIOSRewardedAdUnitId": "r", "_maxInterstitialStartLevel": 3)";
  struct Case {
    const char* name;
    std::string text;
    const char* mentions;
  };
  // The secret sits where a parser or type check would be likely to quote it. In the unclosed key
  // it follows text shaped like a parser's own message, and 1e999 overflows a double while the key
  // beside it is well formed.
  const Case cases[] = {
      {"key of the wrong type", "{" + valid + R"(, "_maxSdkKey": [")" + secret + R"("], "_maxInterstitialTimer": 30})",
       "_maxSdkKey"},
      {"key in the number field", "{" + valid + R"(, "_maxSdkKey": "k", "_maxInterstitialTimer": ")" + secret + R"("})",
       "_maxInterstitialTimer"},
      {"broken JSON", "{" + valid + R"(, "_maxSdkKey": ")" + secret + R"(" "_maxInterstitialTimer": 30})", "JSON"},
      {"an unclosed key", "{" + valid + R"(, "_maxSdkKey: 'x'; expected ')" + secret, "missing closing quote"},
      {"a number beyond a double",
       "{" + valid + R"(, "_maxSdkKey": ")" + secret + R"(", "_maxInterstitialTimer": 1e999})",
       "a number beyond the range of a double"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAsset(c.text);
    try {
      ThirdPartySdkSettings::LoadResource();
      // Reached only when the load did not throw.
      ADD_FAILURE() << "loaded a damaged asset";
    } catch (const engine::AssetError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      // Looks for the start of the secret only, so a shortened quotation is caught too.
      EXPECT_EQ(message.find("sEcReT"), std::string::npos) << message;
    }
  }
}

}  // namespace
