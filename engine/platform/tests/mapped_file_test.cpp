// A mapped file shows the file's bytes, before and after it lets go of its resident pages, and
// refuses what a reader of the whole file would: a missing file is no file, a larger one an error.
#include "engine/platform/mapped_file.h"

#include "engine/platform/atomic_file.h"
#include "engine/platform/tests/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace engine::platform_test;

namespace {

std::string Text(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(MappedFile, ShowsTheFileWholeAndAgainAfterLettingGoOfItsPages) {
  TempDir dir;
  std::string content(3 * 4096 + 17, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  WriteText(dir / "big", content);
  WriteText(dir / "empty", "");

  std::optional<MappedFile> big = MappedFile::Open(dir / "big", content.size());
  ASSERT_TRUE(big);
  EXPECT_EQ(Text(big->Bytes()), content);
  big->ReleaseResidentPages();
  EXPECT_EQ(Text(big->Bytes()), content) << "read back from the file after the pages went";
  MappedFile moved = std::move(*big);
  EXPECT_EQ(Text(moved.Bytes()), content);

  std::optional<MappedFile> empty = MappedFile::Open(dir / "empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Bytes().empty());
  EXPECT_FALSE(MappedFile::Open(dir / "missing"));
  EXPECT_THROW(MappedFile::Open(dir / "big", content.size() - 1), FileError);
  EXPECT_THROW(MappedFile::Open(dir.Path()), FileError) << "a folder";
}

}  // namespace
