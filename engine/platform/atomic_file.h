// Crash-safe file writing and reading for everything the game keeps on the device (preferences,
// saves, the device id). A write never leaves a half-written file in place of a good one, and the
// previous version is kept beside it as "<file>.bak" so a file damaged some other way (disk trouble,
// a hand edit) can still be recovered from.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file could not be read, written or moved. The message names the file and the OS error.
class FileError : public std::runtime_error {
 public:
  FileError(std::filesystem::path path, const std::string& message, int errorNumber = 0);

  const std::filesystem::path& Path() const { return _path; }
  // The OS error (errno) behind it, or 0 when it wasn't one (damaged content, say).
  int ErrorNumber() const { return _errorNumber; }

 private:
  std::filesystem::path _path;
  int _errorNumber;
};

// Tells why some file content is unusable, or returns nothing when it is fine.
using ContentCheck = std::function<std::optional<std::string>(std::string_view bytes)>;

// Replaces the content of `path` with `bytes` so that, once `path` has existed, it always holds
// either the complete old or the complete new content, even if the process or the machine dies
// part-way. The previous content is kept as "<path>.bak", but only when it passes `currentCheck`
// (when given): a current file that fails it is moved aside as damaged instead, so a bad copy never
// pushes a good backup out. The new content goes to "<path>.tmp", created afresh and never through
// a symlink; a failed write removes it again. Parent folders are created as needed. Writes to the
// same file from several threads of this process are serialised here. Throws FileError on failure,
// with the file and its backup as they were.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const ContentCheck& currentCheck = nullptr);

// Reads a whole file. Returns nothing when the file does not exist; throws FileError when it exists
// but cannot be read, or holds more than `maxBytes`.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// For tests of a failing device: called before each write of a file's bytes with the file about
// to be written; a non-zero errno it returns (ENOSPC, EROFS, EDQUOT...) makes that write fail part
// of the way through, as a full disk would. Pass nullptr to remove it.
using WriteFault = std::function<int(const std::filesystem::path& file)>;
void SetWriteFault(WriteFault fault);

enum class FileSource { Main, Backup };

struct RecoveredFile {
  std::string bytes;
  FileSource source = FileSource::Main;
};

// Reads `path`, falling back to "<path>.bak" when the main file is missing, unreadable or fails
// `check`. Damage never stops the caller, and no byte of it is lost: an unusable copy is moved
// aside (see MoveDamagedFileAside) and a warning in the log says what was wrong and where it went.
// Returns nothing when neither file exists or neither is usable, so the caller starts from its
// defaults. A copy larger than `maxBytes` is unusable without being read. Throws FileError only
// when a damaged copy can't be moved (a read-only folder, say).
std::optional<RecoveredFile> ReadFileWithBackup(const std::filesystem::path& path, const ContentCheck& check,
                                                std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Moves a damaged `path` to "<path>.damaged-<UTC yyyyMMdd-HHmmss>" beside it (with "-2", "-3"...
// added when that name is taken) and returns the new name. Throws FileError on failure.
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path);

// Writes `bytes`, the damaged content of `path`, under the name MoveDamagedFileAside would pick,
// for a file that stays in use after a partial repair. Returns the new name; throws FileError.
std::filesystem::path CopyDamagedFileAside(const std::filesystem::path& path, std::string_view bytes);

// Where the previous version of `path` is kept.
std::filesystem::path BackupPathFor(const std::filesystem::path& path);

}  // namespace engine
