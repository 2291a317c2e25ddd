// Crash-safe writing: the new content goes to "<file>.tmp" and is flushed to the disk before it is
// renamed over the file, because rename() replaces a name in one step: a reader (or the next run
// after a crash) sees the old file or the new one, never a mix.
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

FileError::FileError(fs::path path, const std::string& message, int errorNumber)
    : std::runtime_error(message), _path(std::move(path)), _errorNumber(errorNumber) {}

namespace {

[[noreturn]] void ThrowOsError(const fs::path& path, std::string_view action, int error) {
  throw FileError(path,
                  fmt::format("could not {} '{}': {}", action, path.string(), std::system_category().message(error)),
                  error);
}

// Closes the descriptor on every path out of a function; Close() is for the one place where the
// result of close() matters (it can report a failed write-back).
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (_fd >= 0) {
      ::close(_fd);
    }
  }

  int Get() const { return _fd; }

  int Close() {
    const int result = ::close(_fd);
    _fd = -1;
    return result;
  }

 private:
  int _fd;
};

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

std::mutex gFaultMutex;
WriteFault gWriteFault;

// Every writer of a file shares "<file>.tmp", so two threads writing at once would interleave
// their bytes there. Saves are rare and small, so one lock for all files is enough. At namespace
// scope so it outlives the background writer's thread, which may still be writing at exit.
std::mutex gWriteMutex;

int InjectedFault(const fs::path& path) {
  const std::lock_guard lock(gFaultMutex);
  return gWriteFault ? gWriteFault(path) : 0;
}

// Creates `path` afresh: O_EXCL refuses a name that exists, symlinks included, so a link planted
// at the temporary name can't redirect the write. A leftover temporary (a crash mid-write) is
// removed first; unlink() removes a link itself, never its target.
int CreateExclusively(const fs::path& path) {
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST || attempt == 2) {
      return fd;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return -1;
    }
  }
}

// Writes the bytes to a fresh file and makes sure they are on the disk before returning, so a later
// rename can only ever publish complete content. On failure the file is removed again, so no
// half-written copy stays behind.
void WriteSynced(const fs::path& path, std::string_view bytes) {
  FileDescriptor fd(CreateExclusively(path));
  if (fd.Get() < 0) {
    ThrowOsError(path, "create", errno);
  }
  const auto fail = [&path](std::string_view action, int error) {
    ::unlink(path.c_str());
    ThrowOsError(path, action, error);
  };
  if (const int fault = InjectedFault(path); fault != 0) {
    // As a full device would: part of the bytes land, then the write fails.
    [[maybe_unused]] const ssize_t partial = ::write(fd.Get(), bytes.data(), bytes.size() / 2);
    fail("write", fault);
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.Get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(fd.Get()) != 0) {
    fail("flush", errno);
  }
  if (fd.Close() != 0) {
    fail("close", errno);
  }
}

void RenameFile(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int error = errno;
    throw FileError(to,
                    fmt::format("could not move '{}' to '{}': {}", from.string(), to.string(),
                                std::system_category().message(error)),
                    error);
  }
}

// A rename is only durable once the folder holding the names has been flushed too.
void SyncFolder(const fs::path& folder) {
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) {
    ThrowOsError(target, "open folder", errno);
  }
  if (::fsync(fd.Get()) != 0) {
    ThrowOsError(target, "flush folder", errno);
  }
}

// Keeps the current content of `path` as its backup. A hard link costs nothing and can't be caught
// half-done; filesystems without links get a copy, itself written via a temporary so that a crash
// never leaves a truncated backup.
void KeepBackup(const fs::path& path, const ContentCheck& currentCheck) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      return;  // The first write of a file has nothing to keep.
    }
    ThrowOsError(path, "look up", errno);
  }
  if (currentCheck) {
    std::optional<std::string> problem;
    try {
      const std::optional<std::string> current = ReadWholeFile(path);
      problem = current ? currentCheck(*current) : std::nullopt;
    } catch (const FileError& error) {
      problem = error.what();
    }
    if (problem) {
      // Damaged since it was read: kept aside, and the backup stays the last good copy.
      Logger::Warning(fmt::format("'{}' is unusable ({}); moved it to '{}' and kept its backup", path.string(),
                                  *problem, MoveDamagedFileAside(path).string()));
      return;
    }
  }
  const fs::path backup = BackupPathFor(path);
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
    ThrowOsError(backup, "remove the old backup", errno);
  }
  if (::link(path.c_str(), backup.c_str()) == 0) {
    return;
  }
  const std::optional<std::string> current = ReadWholeFile(path);
  if (!current) {
    return;  // Removed by someone else meanwhile: nothing left to keep.
  }
  const fs::path backupTemporary = WithSuffix(backup, ".tmp");
  WriteSynced(backupTemporary, *current);
  RenameFile(backupTemporary, backup);
}

}  // namespace

fs::path BackupPathFor(const fs::path& path) { return WithSuffix(path, ".bak"); }

void SetWriteFault(WriteFault fault) {
  const std::lock_guard lock(gFaultMutex);
  gWriteFault = std::move(fault);
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes, const ContentCheck& currentCheck) {
  const std::lock_guard lock(gWriteMutex);

  const fs::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      throw FileError(path,
                      fmt::format("could not create the folder '{}' for '{}': {}", folder.string(), path.string(),
                                  error.message()),
                      error.value());
    }
  }

  // The new content is made durable before the backup is touched, so a failed write (a full
  // disk, say) leaves both the file and its backup as they were.
  const fs::path temporary = WithSuffix(path, ".tmp");
  WriteSynced(temporary, bytes);
  try {
    KeepBackup(path, currentCheck);
  } catch (const FileError&) {
    ::unlink(temporary.c_str());
    throw;
  }
  RenameFile(temporary, path);
  SyncFolder(folder);
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    ThrowOsError(path, "open", errno);
  }
  const auto tooLarge = [&path, maxBytes](std::uint64_t size) {
    throw FileError(path,
                    fmt::format("'{}' holds {} bytes or more, more than the {} it may", path.string(), size, maxBytes));
  };
  struct stat info {};
  if (::fstat(fd.Get(), &info) == 0 && info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    tooLarge(static_cast<std::uint64_t>(info.st_size));
  }
  std::string content;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      ThrowOsError(path, "read", errno);
    }
    if (count == 0) {
      return content;
    }
    content.append(buffer, static_cast<std::size_t>(count));
    if (content.size() > maxBytes) {
      tooLarge(content.size());  // grew while being read, or a file whose size isn't known upfront
    }
  }
}

namespace {

// One copy of a file as read for recovery: its bytes when it could be read and passed the check,
// else why not.
struct CheckedCopy {
  bool exists = false;
  std::optional<std::string> bytes;
  std::string problem;
};

CheckedCopy ReadChecked(const fs::path& path, const ContentCheck& check, std::size_t maxBytes) {
  CheckedCopy copy;
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFile(path, maxBytes);
  } catch (const FileError& error) {
    return {true, std::nullopt, error.what()};
  }
  if (!bytes) {
    return copy;
  }
  copy.exists = true;
  if (std::optional<std::string> problem = check(*bytes)) {
    copy.problem = std::move(*problem);
  } else {
    copy.bytes = std::move(bytes);
  }
  return copy;
}

// A free name for a damaged copy of `path`: the time stamp keeps earlier damage from being
// overwritten, the counter keeps two in the same second apart.
fs::path DamagedPathFor(const fs::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path candidate = WithSuffix(path, fmt::format(".damaged-{}", stamp));
  for (int number = 2;; ++number) {
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) {
      return candidate;
    }
    candidate = WithSuffix(path, fmt::format(".damaged-{}-{}", stamp, number));
  }
}

}  // namespace

fs::path MoveDamagedFileAside(const fs::path& path) {
  const fs::path target = DamagedPathFor(path);
  RenameFile(path, target);
  SyncFolder(path.parent_path());
  return target;
}

fs::path CopyDamagedFileAside(const fs::path& path, std::string_view bytes) {
  const fs::path target = DamagedPathFor(path);
  WriteFileAtomically(target, bytes);
  return target;
}

std::optional<RecoveredFile> ReadFileWithBackup(const fs::path& path, const ContentCheck& check, std::size_t maxBytes) {
  CheckedCopy main = ReadChecked(path, check, maxBytes);
  if (main.bytes) {
    return RecoveredFile{std::move(*main.bytes), FileSource::Main};
  }
  const fs::path backupPath = BackupPathFor(path);
  CheckedCopy backup = ReadChecked(backupPath, check, maxBytes);
  if (!main.exists && !backup.exists) {
    return std::nullopt;
  }

  // Moved aside rather than left in place: the next write would turn the damaged main file into
  // the backup, and the one after that would delete it.
  std::string report;
  if (main.exists) {
    report = fmt::format("'{}' is unusable ({}); moved it to '{}'", path.string(), main.problem,
                         MoveDamagedFileAside(path).string());
  } else {
    report = fmt::format("'{}' is missing", path.string());
  }
  if (backup.bytes) {
    Logger::Warning(fmt::format("{}; using its backup '{}'", report, backupPath.string()));
    return RecoveredFile{std::move(*backup.bytes), FileSource::Backup};
  }
  if (backup.exists) {
    report += fmt::format("; its backup '{}' is unusable{} ({}); moved it to '{}'", backupPath.string(),
                          main.exists ? " too" : "", backup.problem, MoveDamagedFileAside(backupPath).string());
  } else {
    report += fmt::format("; there is no backup '{}'", backupPath.string());
  }
  Logger::Warning(report + "; starting from the defaults");
  return std::nullopt;
}

}  // namespace engine
