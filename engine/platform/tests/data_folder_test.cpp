// The data folder setting and the Linux rule for its default location.
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

// Sets or unsets an environment variable for the scope of a test case, restoring it afterwards.
class ScopedEnvironment {
 public:
  // The old value has to be read before Apply runs, since setenv may change or free the text that
  // getenv points to. Copying it into a string keeps it valid until the destructor.
  ScopedEnvironment(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = std::getenv(name)) {
      _old = old;
    }
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(_old); }

 private:
  // No value removes the variable, while an empty string sets it to empty. The cases below need
  // both, because the two are different states of the environment.
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(_name, value->c_str(), 1);
    } else {
      ::unsetenv(_name);
    }
  }

  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* _name;
  // Stays without a value if the variable was not set, so the destructor removes it again instead
  // of leaving it empty.
  std::optional<std::string> _old;
};

TEST(DefaultDataFolder, FollowsTheXdgDataHomeRule) {
  struct Case {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string org;
    std::string expected;
  };
  // An empty XDG_DATA_HOME counts as unset and falls back to HOME, an empty organisation adds no
  // folder level, and a base that already ends in a slash, even "/" itself, gets no second one.
  const Case cases[] = {
      {"/x/data", "/home/pat", "Velmora", "/x/data/Velmora/Parking/"},
      {"/x/data/", "/home/pat", "Velmora", "/x/data/Velmora/Parking/"},
      {std::nullopt, "/home/pat", "Velmora", "/home/pat/.local/share/Velmora/Parking/"},
      {"", "/home/pat/", "Velmora", "/home/pat/.local/share/Velmora/Parking/"},
      {"/x/data", std::nullopt, "", "/x/data/Parking/"},
      {"/", std::nullopt, "Velmora", "/Velmora/Parking/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Both objects end with each pass of the loop, so every case starts from the real environment
    // and not from the previous case.
    const ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(DefaultDataFolder(c.org, "Parking").string(), c.expected);
  }
}

TEST(DefaultDataFolder, FailsWithoutAnyHome) {
  const ScopedEnvironment xdg("XDG_DATA_HOME", std::nullopt);
  const ScopedEnvironment home("HOME", std::nullopt);
  EXPECT_THROW(DefaultDataFolder("Velmora", "Parking"), std::runtime_error);
}

TEST(DataFolder, SetCreatesTheFolder) {
  platform_test::TempDir dir;
  const auto folder = dir / "a/b/Velmora";

  SetDataFolder(folder);

  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(DataFolder(), folder);
}

TEST(DataFolder, ScreenshotsGoBesideTheDataFolderNotIntoIt) {
  platform_test::TempDir dir;
  // A path ending in a slash has an empty last component, so both spellings are tried: each must
  // give the sibling "Parking-screenshots", not a folder inside "Parking".
  for (const char* data : {"Velmora/Parking/", "Velmora/Parking"}) {
    SCOPED_TRACE(data);
    SetDataFolder(dir / data);
    EXPECT_EQ(ScreenshotFolder(), dir / "Velmora/Parking-screenshots/");
  }
}

TEST(DataFolder, ThrowsUntilSet) {
  // Runs in a freshly started copy of this test program, where no other test has set the folder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 0 is reached only through the logic_error handler. A call that returns normally goes
  // on to exit code 1, which fails the test.
  EXPECT_EXIT(
      {
        try {
          DataFolder();
        } catch (const std::logic_error&) {
          std::exit(0);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
