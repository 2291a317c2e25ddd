// What every fuzz target shares: a scratch folder of its own (made once per process, emptied
// between inputs), writing the input's parts there, and a quiet log.
#pragma once

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace velmora_fuzz {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    engine::Logger::SetConsoleEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// Removes everything the previous input left in `folder` (made again, empty).
inline void Empty(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
}

inline void Write(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The input as a main file and, after the first NUL byte, its backup (none without one).
inline std::pair<std::string_view, std::optional<std::string_view>> MainAndBackup(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\0');
  if (split == std::string_view::npos) return {all, std::nullopt};
  return {all.substr(0, split), all.substr(split + 1)};
}

// Writes the whole input as `name` in the scratch folder and answers its path.
inline std::filesystem::path WriteInput(const char* name, const uint8_t* data, size_t size) {
  const auto file = Scratch() / name;
  Write(file, std::string_view(reinterpret_cast<const char*>(data), size));
  return file;
}

// Makes `folder` (emptied) the data folder, holding the input as `name` and its backup.
inline void InstallWithBackup(const char* folderName, const char* name, const uint8_t* data, size_t size) {
  const auto folder = Scratch() / folderName;
  Empty(folder);
  engine::SetDataFolder(folder);
  const auto [main, backup] = MainAndBackup(data, size);
  Write(folder / name, main);
  if (backup) Write(folder / (std::string(name) + ".bak"), *backup);
}

// Stops the run: something the game must never do with any input happened.
[[noreturn]] inline void Defect(const std::string& what) {
  engine::Logger::SetConsoleEnabled(true);
  engine::Logger::Error("fuzz defect: " + what);
  __builtin_trap();
}

}  // namespace velmora_fuzz
