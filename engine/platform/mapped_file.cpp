// mmap behind MappedFile.
#include "engine/platform/mapped_file.h"

#include "engine/platform/atomic_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Turns a path into an owned, read-only view of a file's bytes. Open checks the file's kind and
// size before mapping it, and the resulting object carries the mapping until it is destroyed or
// another one is moved in. A null pointer with size 0 stands for an empty file and for a
// moved-from object alike, so the pointer is tested before each unmap.
[[noreturn]] void Fail(const std::filesystem::path& path, const char* action, int error) {
  throw FileError(path,
                  fmt::format("could not {} '{}': {}", action, path.string(), std::system_category().message(error)),
                  error);
}

}  // namespace

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& path, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(path, "open", errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first because close may overwrite errno.
    int error = errno;
    ::close(fd);
    Fail(path, "read", error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    Fail(path, "read", EISDIR);
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // The limit is inclusive: with `maxBytes` 100, a file of 100 bytes is mapped and one of 101
  // throws.
  if (size > maxBytes) {
    ::close(fd);
    throw FileError(path, fmt::format("'{}' holds {} bytes, more than the {} expected", path.string(), size, maxBytes));
  }
  // mmap refuses a length of 0, so an empty file becomes an object without a mapping, distinct
  // from the nullopt of a missing file.
  if (size == 0) {
    ::close(fd);
    return MappedFile(nullptr, 0);
  }
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  int error = errno;
  ::close(fd);  // the mapping keeps the file
  if (data == MAP_FAILED) Fail(path, "map", error);
  return MappedFile(static_cast<const uint8_t*>(data), size);
}

MappedFile::~MappedFile() {
  if (_data) ::munmap(const_cast<uint8_t*>(_data), _size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this test a self-move would unmap the very bytes it is meant to keep.
  if (this != &other) {
    if (_data) ::munmap(const_cast<uint8_t*>(_data), _size);
    _data = std::exchange(other._data, nullptr);
    _size = std::exchange(other._size, 0);
  }
  return *this;
}

void MappedFile::ReleaseResidentPages() const {
  // Clean pages of a private read-only mapping: dropping them loses nothing.
  if (_data) ::madvise(const_cast<uint8_t*>(_data), _size, MADV_DONTNEED);
}

}  // namespace engine
