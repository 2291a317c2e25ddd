// A read-only file mapped into memory: its bytes are the system's file cache, shared and
// reclaimable, rather than a private copy in the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>

namespace engine {

class MappedFile {
 public:
  // Returns nothing when the file does not exist; throws FileError when it exists but cannot be
  // mapped, or holds more than `maxBytes`.
  static std::optional<MappedFile> Open(const std::filesystem::path& path,
                                        std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const uint8_t> Bytes() const { return {_data, _size}; }
  // Lets go of the pages read so far; the bytes stay the same and are read again from the file
  // cache when next touched. For a file read whole once (to check it) and little after.
  void ReleaseResidentPages() const;

 private:
  MappedFile(const uint8_t* data, std::size_t size) : _data(data), _size(size) {}
  const uint8_t* _data = nullptr;
  std::size_t _size = 0;
};

}  // namespace engine
