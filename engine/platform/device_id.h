// A random identifier for this install, used to tell devices apart (in analytics and in support
// requests) without using anything that identifies the player.
#pragma once

#include <string>

namespace engine {

// 32 lowercase hex digits, made up on first use and kept in "device_id" in DataFolder() so it stays
// the same across runs. Throws CorruptFileError if the kept identifier is damaged (the file is left
// for someone to look at rather than quietly replaced), FileError if it can't be read or written.
std::string DeviceIdentifier();

}  // namespace engine
