// Atomic replacement, the backup it keeps, and reading with a fallback to that backup that moves
// damaged copies aside.
#include "engine/platform/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::AllOf;
using ::testing::AnyOfArray;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Exercises the atomic file functions on real files in a fresh temporary folder per test or case.
// The writing tests cover the replaced content, the single backup, a leftover temporary, error
// texts and concurrent writers. The reading test runs a table of main and backup states and
// derives from each row which files must stay, which must be moved aside and what the log must
// say. The last test checks that copies moved aside keep separate names.
TEST(WriteFileAtomically, CreatesFoldersAndKeepsOnlyThePreviousVersionAsBackup) {
  TempDir dir;
  const auto file = dir / "deep/er/save.json";
  const auto backup = dir / "deep/er/save.json.bak";

  WriteFileAtomically(file, "first");
  EXPECT_EQ(ReadText(file), "first");
  // The first write has no earlier version to keep, so no backup may appear.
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
  // The leftover is far longer than the new content: if it were reused without truncation, "short"
  // would be followed by 9995 stray x characters.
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
  // The first target has a regular file where its parent folder should be; the second is itself a
  // folder. They fail for different reasons, so each expects its own system error text.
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
  // A failed write must leave whatever stood in its way as it was.
  EXPECT_EQ(ReadText(dir / "plain_file"), "not a folder");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a_folder"));
}

TEST(WriteFileAtomically, ConcurrentWritersOfOneFileNeverMixTheirBytes) {
  TempDir dir;
  const auto file = dir / "shared.json";
  std::vector<std::string> payloads;
  for (char c = 'a'; c < 'a' + 6; ++c) {
    // Each payload repeats a single letter, so a file mixing two writers' bytes, or cut short,
    // equals none of the six.
    payloads.emplace_back(200000, c);
  }

  std::vector<std::thread> writers;
  for (const std::string& payload : payloads) {
    // Capturing the payload by reference is sound because the vector is complete before the first
    // thread starts and outlives the joins below.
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
  // Which writer comes last is open, so any whole payload passes. With 60 writes in all there is a
  // previous version, and the backup must be just as unmixed.
  EXPECT_THAT(ReadText(dir / "shared.json.bak"), AnyOfArray(payloads));
}

// Content counts as good here when it starts with "ok".
std::optional<std::string> StartsWithOk(std::string_view bytes) {
  // No value means the content is good; otherwise the text is the reason, which the warning is
  // expected to quote in parentheses. Empty content yields an empty prefix and so counts as
  // damaged.
  if (bytes.substr(0, 2) == "ok") {
    return std::nullopt;
  }
  return "does not start with ok";
}

// Every case of a main file and its backup: what is read, and where every damaged byte went.
TEST(ReadFileWithBackup, ReadsTheFirstGoodCopyAndMovesEveryDamagedOneAside) {
  struct Case {
    const char* name;
    std::optional<std::string> main;
    std::optional<std::string> backup;
    std::optional<std::string> expected;
    FileSource source;
    std::vector<std::string> mentions;  // in the warning, besides the moved files' names
  };
  const Case cases[] = {
      {"both good", "ok main", "ok backup", "ok main", FileSource::Main, {}},
      {"main missing", std::nullopt, "ok backup", "ok backup", FileSource::Backup, {"is missing", "using its backup"}},
      {"main corrupt",
       "garbage",
       "ok backup",
       "ok backup",
       FileSource::Backup,
       {"data.json' is unusable (does not start with ok)", "using its backup"}},
      {"main empty", "", "ok backup", "ok backup", FileSource::Backup, {"using its backup"}},
      {"neither exists", std::nullopt, std::nullopt, std::nullopt, FileSource::Main, {}},
      {"corrupt, no backup",
       "garbage",
       std::nullopt,
       std::nullopt,
       FileSource::Main,
       {"no backup", "starting from the defaults"}},
      {"both corrupt",
       "garbage",
       "rubbish",
       std::nullopt,
       FileSource::Main,
       {"data.json.bak' is unusable too", "starting from the defaults"}},
      {"missing, corrupt backup",
       std::nullopt,
       "rubbish",
       std::nullopt,
       FileSource::Main,
       {"is missing", "data.json.bak' is unusable (does not start with ok)", "starting from the defaults"}},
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
    // Created for each case, after its files are written, so the warning counts below belong to
    // this one read.
    const LogCapture log;

    const std::optional<RecoveredFile> read = ReadFileWithBackup(file, StartsWithOk);

    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      EXPECT_EQ(read->bytes, *c.expected);
      // The source is compared only when something was read; in rows without an expected content
      // the value in the table is not checked.
      EXPECT_EQ(read->source, c.source);
    }
    // A good copy stays where it is; a damaged one is moved aside whole.
    const bool mainDamaged = c.main && c.main->substr(0, 2) != "ok";
    const bool backupDamaged = c.backup && c.backup->substr(0, 2) != "ok";
    // The backup matters only when the main file is missing or damaged. In "both corrupt" both
    // copies must therefore be moved, while in "main corrupt" only the main file is and the good
    // backup stays.
    const bool backupUsed = !c.main || mainDamaged;
    // When the backup supplied the content, the main file must still be absent afterwards: reading
    // does not restore it.
    EXPECT_EQ(std::filesystem::exists(file), c.main && !mainDamaged);
    // Comparing whole contents also fixes the number of copies: one holding the original bytes if
    // the file was damaged, none otherwise.
    EXPECT_EQ(platform_test::DamagedCopies(file), mainDamaged ? std::vector{*c.main} : std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::exists(backup), c.backup && !(backupUsed && backupDamaged));
    EXPECT_EQ(platform_test::DamagedCopies(backup),
              backupUsed && backupDamaged ? std::vector{*c.backup} : std::vector<std::string>{});
    if (c.mentions.empty()) {
      EXPECT_EQ(log.Count(LogSeverity::Warning), 0);
      continue;
    }
    // One warning has to tell the whole story, even when both copies are damaged. The assertion
    // also guards the access to the last entry below.
    ASSERT_EQ(log.Count(LogSeverity::Warning), 1);
    const std::string& warning = log.Entries().back().text;
    for (const std::string& mention : c.mentions) {
      EXPECT_THAT(warning, HasSubstr(mention));
    }
    // The names of moved files are made at run time and cannot stand in the table, so they are
    // looked up in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      if (entry.path().string().find(".damaged-") != std::string::npos) {
        EXPECT_THAT(warning, HasSubstr(entry.path().string())) << "the log says where it went";
      }
    }
  }
}

TEST(MoveDamagedFileAside, NeverOverwritesAnEarlierDamagedCopy) {
  TempDir dir;
  const auto file = dir / "data.json";
  std::vector<std::filesystem::path> moved;
  for (const char* content : {"first", "second", "third"}) {
    // The same path is damaged three times in quick succession, so the digits in the names may
    // well coincide; the optional trailing number in the pattern allows for that.
    WriteText(file, content);
    moved.push_back(MoveDamagedFileAside(file));
    EXPECT_EQ(moved.back().parent_path(), dir.Path());
    EXPECT_THAT(moved.back().filename().string(), MatchesRegex("data\\.json\\.damaged-[0-9]{8}-[0-9]{6}(-[0-9]+)?"));
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadText(moved[0]), "first");
  EXPECT_EQ(ReadText(moved[1]), "second");
  EXPECT_EQ(ReadText(moved[2]), "third");

  // The original no longer exists at this point, so the copy has to come from the bytes passed in.
  const auto copy = CopyDamagedFileAside(file, "fourth");
  EXPECT_EQ(ReadText(copy), "fourth");
  // Three moved files and one copy make four, which shows that none replaced another.
  EXPECT_EQ(platform_test::DamagedCopies(file).size(), 4u);
}

}  // namespace
}  // namespace engine
