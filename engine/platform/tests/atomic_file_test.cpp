// Atomic replacement, the backup it keeps, and reading with a fallback to that backup.
#include "engine/platform/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::AllOf;
using ::testing::AnyOfArray;
using ::testing::HasSubstr;

TEST(WriteFileAtomically, CreatesFoldersAndKeepsOnlyThePreviousVersionAsBackup) {
  TempDir dir;
  const auto file = dir / "deep/er/save.json";
  const auto backup = dir / "deep/er/save.json.bak";

  WriteFileAtomically(file, "first");
  EXPECT_EQ(ReadText(file), "first");
  EXPECT_FALSE(std::filesystem::exists(backup));

  WriteFileAtomically(file, "second");
  EXPECT_EQ(ReadText(file), "second");
  EXPECT_EQ(ReadText(backup), "first");

  // The backup shares the old file's inode at first; a further write must not disturb it.
  WriteFileAtomically(file, "third, and longer than the others");
  EXPECT_EQ(ReadText(file), "third, and longer than the others");
  EXPECT_EQ(ReadText(backup), "second");
  EXPECT_FALSE(std::filesystem::exists(dir / "deep/er/save.json.tmp"));
}

TEST(WriteFileAtomically, LeftoverTemporaryFromAKilledWriteDoesNotLeakIntoTheNextOne) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  WriteText(dir / "prefs.json.tmp", std::string(10000, 'x'));

  WriteFileAtomically(file, "short");

  EXPECT_EQ(ReadText(file), "short");
}

TEST(WriteFileAtomically, FailureNamesTheFileAndTheOsError) {
  TempDir dir;
  WriteText(dir / "plain_file", "not a folder");
  std::filesystem::create_directories(dir / "a_folder");

  struct Case {
    std::filesystem::path target;
    std::string osError;
  };
  const Case cases[] = {
      {dir / "plain_file/save.json", "Not a directory"},
      {dir / "a_folder", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    try {
      WriteFileAtomically(c.target, "data");
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
      EXPECT_THAT(error.what(), AllOf(HasSubstr(c.target.string()), HasSubstr(c.osError)));
    }
  }
  EXPECT_EQ(ReadText(dir / "plain_file"), "not a folder");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a_folder"));
}

TEST(WriteFileAtomically, ConcurrentWritersOfOneFileNeverMixTheirBytes) {
  TempDir dir;
  const auto file = dir / "shared.json";
  std::vector<std::string> payloads;
  for (char c = 'a'; c < 'a' + 6; ++c) {
    payloads.emplace_back(200000, c);
  }

  std::vector<std::thread> writers;
  for (const std::string& payload : payloads) {
    writers.emplace_back([&file, &payload] {
      for (int i = 0; i < 10; ++i) {
        WriteFileAtomically(file, payload);
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }

  EXPECT_THAT(ReadText(file), AnyOfArray(payloads));
  EXPECT_THAT(ReadText(dir / "shared.json.bak"), AnyOfArray(payloads));
}

// Content counts as good here when it starts with "ok".
std::optional<std::string> StartsWithOk(std::string_view bytes) {
  if (bytes.substr(0, 2) == "ok") {
    return std::nullopt;
  }
  return "does not start with ok";
}

TEST(ReadFileWithBackup, PicksTheFirstGoodCopy) {
  struct Case {
    const char* name;
    std::optional<std::string> main;
    std::optional<std::string> backup;
    std::optional<std::string> expected;
    FileSource source;
  };
  const Case cases[] = {
      {"both good", "ok main", "ok backup", "ok main", FileSource::Main},
      {"main missing", std::nullopt, "ok backup", "ok backup", FileSource::Backup},
      {"main corrupt", "garbage", "ok backup", "ok backup", FileSource::Backup},
      {"main empty", "", "ok backup", "ok backup", FileSource::Backup},
      {"neither exists", std::nullopt, std::nullopt, std::nullopt, FileSource::Main},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "data.json";
    if (c.main) {
      WriteText(file, *c.main);
    }
    if (c.backup) {
      WriteText(dir / "data.json.bak", *c.backup);
    }

    const std::optional<RecoveredFile> read = ReadFileWithBackup(file, StartsWithOk);

    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      EXPECT_EQ(read->bytes, *c.expected);
      EXPECT_EQ(read->source, c.source);
    }
  }
}

TEST(ReadFileWithBackup, NoGoodCopyIsReportedAndBothFilesAreLeftAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> main;
    std::optional<std::string> backup;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"corrupt, no backup", "garbage", std::nullopt, {"data.json' is unusable: does not start with ok", "no backup"}},
      {"both corrupt", "garbage", "rubbish", {"data.json' is unusable", "data.json.bak' is unusable too"}},
      {"missing, corrupt backup", std::nullopt, "rubbish", {"data.json' is missing", "data.json.bak' is unusable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "data.json";
    const auto backup = dir / "data.json.bak";
    if (c.main) {
      WriteText(file, *c.main);
    }
    if (c.backup) {
      WriteText(backup, *c.backup);
    }

    try {
      ReadFileWithBackup(file, StartsWithOk);
      ADD_FAILURE() << "no CorruptFileError";
    } catch (const CorruptFileError& error) {
      EXPECT_EQ(error.Path(), file);
      for (const std::string& mention : c.mentions) {
        EXPECT_THAT(error.what(), HasSubstr(mention));
      }
    }

    EXPECT_EQ(std::filesystem::exists(file), c.main.has_value());
    if (c.main) {
      EXPECT_EQ(ReadText(file), *c.main);
    }
    EXPECT_EQ(std::filesystem::exists(backup), c.backup.has_value());
    if (c.backup) {
      EXPECT_EQ(ReadText(backup), *c.backup);
    }
  }
}

}  // namespace
}  // namespace engine
