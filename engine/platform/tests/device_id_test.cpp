// The device identifier: its form, that it survives across runs through its file, and that a
// damaged file costs at most the identifier, never the game.
#include "engine/platform/device_id.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::MatchesRegex;

TEST(DeviceIdentifier, IsRandomHexKeptPerDataFolder) {
  TempDir first;
  TempDir second;

  SetDataFolder(first.Path());
  const std::string id = DeviceIdentifier();
  EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_EQ(DeviceIdentifier(), id);
  EXPECT_EQ(ReadText(first / "device_id"), id + "\n");

  SetDataFolder(second.Path());
  const std::string other = DeviceIdentifier();
  EXPECT_THAT(other, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(other, id);

  // Coming back reads the kept file, as the next run of the game would.
  SetDataFolder(first.Path());
  EXPECT_EQ(DeviceIdentifier(), id);
}

TEST(DeviceIdentifier, DamagedFileFallsBackToItsBackupOrANewIdentifierAndIsKeptAside) {
  const std::string kept = "0123456789abcdef0123456789abcdef";
  for (const bool goodBackup : {true, false}) {
    SCOPED_TRACE(goodBackup ? "good backup" : "no backup");
    TempDir dir;
    WriteText(dir / "device_id", "0123-not-hex\n");
    if (goodBackup) {
      WriteText(dir / "device_id.bak", kept + "\n");
    }
    SetDataFolder(dir.Path());

    const std::string id = DeviceIdentifier();

    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(id == kept, goodBackup);
    EXPECT_EQ(platform_test::DamagedCopies(dir / "device_id"), std::vector<std::string>{"0123-not-hex\n"});
  }
}

}  // namespace
}  // namespace engine
