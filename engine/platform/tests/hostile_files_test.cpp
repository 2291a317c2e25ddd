// The writer against a hostile or failing folder: a planted symlink, a main file damaged after it
// was read, a device that fails mid-write, and a folder others can read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/keyed_file.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::DamagedCopies;
using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;

TEST(HostileFiles, ASymlinkAtTheTemporaryNameIsNeverFollowed) {
  TempDir dir;
  WriteText(dir / "victim", "keep me");
  // The link sits at the name the writer uses for its temporary file. Opening it and following it
  // would put "{}" into "victim".
  std::filesystem::create_symlink(dir / "victim", dir / "save.json.tmp");
  WriteFileAtomically(dir / "save.json", "{}");
  EXPECT_EQ(ReadText(dir / "victim"), "keep me");
  EXPECT_EQ(ReadText(dir / "save.json"), "{}");
  // symlink_status looks at the link itself, so a link left behind is noticed whatever it points
  // to.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "save.json.tmp")));
}

TEST(HostileFiles, AMainFileDamagedSinceItWasReadNeverBecomesTheBackup) {
  TempDir dir;
  const auto file = dir / "save.json";
  StoreKeyedFile(file, {{"a", 1}}, JsonLimits::SaveFile());
  StoreKeyedFile(file, {{"a", 2}}, JsonLimits::SaveFile());
  // Read after two stores, because the first had no earlier version to back up. The text is kept
  // to compare with after the third store.
  const std::string goodBackup = ReadText(BackupPathFor(file));
  WriteText(file, "{\"a\": [[[");  // damaged by something else between two saves
  StoreKeyedFile(file, {{"a", 3}}, JsonLimits::SaveFile());
  // The third store has to do three things at once: leave the good backup alone, put the
  // unreadable text aside unchanged, and still save the new value 3.
  EXPECT_EQ(ReadText(BackupPathFor(file)), goodBackup);
  EXPECT_EQ(DamagedCopies(file), std::vector<std::string>{"{\"a\": [[["});
  EXPECT_EQ(nlohmann::json::parse(ReadText(file))["a"], 3);
}

TEST(HostileFiles, AWriteThatFailsPartWayLeavesTheFileItsBackupAndNoTemporary) {
  TempDir dir;
  const auto file = dir / "save.json";
  WriteFileAtomically(file, "one");
  WriteFileAtomically(file, "two");
  // Every pass expects "two" with backup "one", so a failed write that altered either file would
  // also show up in the passes after it.
  for (const int error : {ENOSPC, EDQUOT, EROFS, EIO}) {
    SCOPED_TRACE(error);
    SetWriteFault([error](const std::filesystem::path&) { return error; });
    try {
      WriteFileAtomically(file, std::string(10000, 'x'));
      ADD_FAILURE() << "the write went through";
    } catch (const FileError& failure) {
      EXPECT_EQ(failure.ErrorNumber(), error);
    }
    // The fault is set outside this test's own objects, so it is removed before anything else is
    // written.
    SetWriteFault(nullptr);
    EXPECT_EQ(ReadText(file), "two");
    EXPECT_EQ(ReadText(BackupPathFor(file)), "one");
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json.tmp"));
  }
}

TEST(HostileFiles, TheDataFolderIsClosedToOthers) {
  TempDir dir;
  const auto folder = dir / "data";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  SetDataFolder(folder);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace engine
