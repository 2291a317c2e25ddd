// A random identifier for this install, used to tell devices apart (in analytics and in support
// requests) without using anything that identifies the player.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// 32 lowercase hex digits, made up on first use and kept in "device_id" in DataFolder() so it stays
// the same across runs. A damaged file falls back to its backup; when that is damaged too, both are
// moved aside (see ReadFileWithBackup) and a new identifier is made and logged. Never throws and
// never waits: when the file can't be written the new identifier serves this run only.
std::string DeviceIdentifier();

// Whether `text` has the identifiers' form: 32 lowercase hex digits (also the form of the random
// ids the game makes for itself).
bool IsIdentifierText(std::string_view text);

}  // namespace engine
