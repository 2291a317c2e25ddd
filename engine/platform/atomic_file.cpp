// Crash-safe writing: the new content goes to "<file>.tmp" and is flushed to the disk before it is
// renamed over the file, because rename() replaces a name in one step: a reader (or the next run
// after a crash) sees the old file or the new one, never a mix.
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

FileError::FileError(fs::path path, const std::string& message) : std::runtime_error(message), _path(std::move(path)) {}

namespace {

[[noreturn]] void ThrowOsError(const fs::path& path, std::string_view action, int error) {
  throw FileError(path,
                  fmt::format("could not {} '{}': {}", action, path.string(), std::system_category().message(error)));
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

// Writes the bytes to a fresh file and makes sure they are on the disk before returning, so a later
// rename can only ever publish complete content.
void WriteSynced(const fs::path& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) {
    ThrowOsError(path, "create", errno);
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.Get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      ThrowOsError(path, "write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(fd.Get()) != 0) {
    ThrowOsError(path, "flush", errno);
  }
  if (fd.Close() != 0) {
    ThrowOsError(path, "close", errno);
  }
}

void RenameFile(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int error = errno;
    throw FileError(to, fmt::format("could not move '{}' to '{}': {}", from.string(), to.string(),
                                    std::system_category().message(error)));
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
void KeepBackup(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      return;  // The first write of a file has nothing to keep.
    }
    ThrowOsError(path, "look up", errno);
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

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  // Every writer of a file shares "<file>.tmp", so two threads writing at once would interleave
  // their bytes there. Saves are rare and small, so one lock for all files is enough.
  static std::mutex writeMutex;
  const std::lock_guard lock(writeMutex);

  const fs::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      throw FileError(path, fmt::format("could not create the folder '{}' for '{}': {}", folder.string(), path.string(),
                                        error.message()));
    }
  }

  // The new content is made durable before the backup is touched, so a failed write (a full
  // disk, say) leaves both the file and its backup as they were.
  const fs::path temporary = WithSuffix(path, ".tmp");
  WriteSynced(temporary, bytes);
  KeepBackup(path);
  RenameFile(temporary, path);
  SyncFolder(folder);
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    ThrowOsError(path, "open", errno);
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

CheckedCopy ReadChecked(const fs::path& path, const ContentCheck& check) {
  CheckedCopy copy;
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFile(path);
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

std::optional<RecoveredFile> ReadFileWithBackup(const fs::path& path, const ContentCheck& check) {
  CheckedCopy main = ReadChecked(path, check);
  if (main.bytes) {
    return RecoveredFile{std::move(*main.bytes), FileSource::Main};
  }
  const fs::path backupPath = BackupPathFor(path);
  CheckedCopy backup = ReadChecked(backupPath, check);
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
