// A fresh temporary folder per test, removed afterwards, plus the little file helpers the platform
// tests (and the game's tests of damaged files) share.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::platform_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("could not create a temporary folder");
    }
    _path = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

 private:
  std::filesystem::path _path;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("missing file " + path.string());
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The contents of the damaged copies of `file` moved or copied aside beside it, oldest name first.
inline std::vector<std::string> DamagedCopies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> names;
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> contents;
  for (const auto& name : names) contents.push_back(ReadText(name));
  return contents;
}

}  // namespace engine::platform_test
