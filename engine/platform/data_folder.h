// Where the game keeps its per-user files (preferences, saves, the device id). The windowed app sets
// it once at start-up from the platform's preference path; tests point it at temporary folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

// The per-user folder for this app. Throws std::logic_error if SetDataFolder has not been called,
// because silently writing player data somewhere arbitrary would be worse than failing.
std::filesystem::path DataFolder();

// Makes `folder` the data folder, creating it if needed. Throws FileError if it can't be created.
// Things already opened from the old folder (see ResetPreferences) are not moved along.
void SetDataFolder(const std::filesystem::path& folder);
// Changes each time SetDataFolder is called.
uint64_t DataFolderGeneration();

// Where screenshots go: beside the data folder, not in it ("…/Velmora/Parking/" gives
// "…/Velmora/Parking-screenshots/"), so clearing the game's data leaves the pictures alone.
// Follows SetDataFolder; does not create the folder.
std::filesystem::path ScreenshotFolder();

// The folder the platform layer picks on Linux, so tools without a window find the same files as
// the game: "$XDG_DATA_HOME/<org>/<app>/", or "$HOME/.local/share/<org>/<app>/" when XDG_DATA_HOME
// is unset or empty; "<org>/" is left out when `org` is empty. Throws std::runtime_error when
// neither variable is usable. Does not create the folder.
std::filesystem::path DefaultDataFolder(std::string_view org, std::string_view app);

}  // namespace engine
