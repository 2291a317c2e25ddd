// The process-wide data folder and the Linux rule for choosing its default location.
#include "engine/platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/write_behind.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::mutex gFolderMutex;
fs::path gFolder;
uint64_t gFolderGeneration = 0;

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// The player's data is theirs alone: a folder made with a loose umask (or by an older build) is
// closed to the group and to others. A folder of someone else's is left as it is.
void TightenToOwner(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) == 0) {
    return;
  }
  if (::chmod(folder.c_str(), info.st_mode & 0700) != 0) {
    Logger::Warning(fmt::format("could not close the data folder '{}' to other users", folder.string()));
  }
}

}  // namespace

fs::path DataFolder() {
  const std::lock_guard lock(gFolderMutex);
  if (gFolder.empty()) {
    throw std::logic_error("the data folder has not been set: call SetDataFolder at start-up");
  }
  return gFolder;
}

void SetDataFolder(const fs::path& folder) {
  if (folder.empty()) {
    throw std::invalid_argument("the data folder can't be an empty path");
  }
  // Writes still on their way belong to the old folder; none may land after the switch (a test
  // removing its folder, say).
  WriteBehind::RunRequestedFlushes();
  BackgroundWriter::WaitForAll();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    throw FileError(folder, fmt::format("could not create the data folder '{}': {}", folder.string(), error.message()));
  }
  TightenToOwner(folder);
  const std::lock_guard lock(gFolderMutex);
  gFolder = folder;
  ++gFolderGeneration;
}

uint64_t DataFolderGeneration() {
  const std::lock_guard lock(gFolderMutex);
  return gFolderGeneration;
}

fs::path ScreenshotFolder() {
  fs::path data = DataFolder();
  // "…/Parking/" names its folder in the part before the trailing separator.
  if (!data.has_filename()) data = data.parent_path();
  return data.parent_path() / (data.filename().string() + "-screenshots") / "";
}

fs::path DefaultDataFolder(std::string_view org, std::string_view app) {
  if (app.empty()) {
    throw std::invalid_argument("the app name for the data folder can't be empty");
  }
  // An empty XDG_DATA_HOME counts as unset (as the XDG rules say) rather than meaning the
  // filesystem root.
  std::string base(Environment("XDG_DATA_HOME"));
  std::string_view suffix;
  if (base.empty()) {
    base = Environment("HOME");
    if (base.empty()) {
      throw std::runtime_error("can't choose a data folder: neither XDG_DATA_HOME nor HOME is set");
    }
    suffix = "/.local/share";
  }
  // Trailing slashes are dropped so the result has no doubled ones; the root itself becomes "".
  while (!base.empty() && base.back() == '/') {
    base.pop_back();
  }
  base += suffix;
  if (org.empty()) {
    return fs::path(fmt::format("{}/{}/", base, app));
  }
  return fs::path(fmt::format("{}/{}/{}/", base, org, app));
}

}  // namespace engine
