// Making and keeping the device identifier.
#include "engine/platform/device_id.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace engine {

namespace {

constexpr std::size_t kDigits = 32;
// Anything longer is damage, refused before it is read.
constexpr std::size_t kLongestFile = 64;

// The identifier with the trailing newline the file ends in removed; the newline is there so the
// file reads nicely with cat.
std::string_view Trimmed(std::string_view bytes) {
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
    bytes.remove_suffix(1);
  }
  return bytes;
}

std::optional<std::string> ProblemWithIdentifier(std::string_view bytes) {
  if (IsIdentifierText(Trimmed(bytes))) {
    return std::nullopt;
  }
  return fmt::format("expected {} lowercase hex digits", kDigits);
}

std::string MakeIdentifier() {
  // std::random_device reads the kernel's random source here, so two devices can't share an id
  // the way two generators seeded from the clock could.
  std::random_device source;
  std::string id;
  while (id.size() < kDigits) {
    id += fmt::format("{:08x}", static_cast<std::uint32_t>(source()));
  }
  return id;
}

}  // namespace

bool IsIdentifierText(std::string_view text) {
  return text.size() == kDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string DeviceIdentifier() {
  // Remembered per folder so tests that switch data folders each get that folder's identifier.
  static std::mutex mutex;
  static std::filesystem::path knownFolder;
  static std::string knownId;

  const std::filesystem::path folder = DataFolder();
  const std::lock_guard lock(mutex);
  if (folder == knownFolder && !knownId.empty()) {
    return knownId;
  }
  const std::filesystem::path file = folder / "device_id";
  std::string id;
  try {
    if (const std::optional<RecoveredFile> kept = ReadFileWithBackup(file, ProblemWithIdentifier, kLongestFile)) {
      id = Trimmed(kept->bytes);
    }
  } catch (const FileError& error) {
    // A damaged file that can't be moved aside: a new id for this run, and the file left alone.
    Logger::Warning(fmt::format("the device id could not be recovered: {}", error.what()));
  }
  if (id.empty()) {
    id = MakeIdentifier();
    try {
      WriteFileAtomically(file, id + "\n");
      Logger::Message(fmt::format("made a new device id in '{}'", file.string()));
    } catch (const FileError& error) {
      // Kept for this run; the next run makes another, which only costs continuity of analytics.
      Logger::Warning(fmt::format("the new device id could not be kept: {}", error.what()));
    }
  }
  knownFolder = folder;
  knownId = id;
  return id;
}

}  // namespace engine
