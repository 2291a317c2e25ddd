// Loading of the keyed files the player's data lives in (save files, preferences): JSON objects
// of {"<key>": {"type": <name>, "value": <value>}}. Damage never stops the game: a file that can't
// be used at all is replaced by its backup (or by nothing), and a single bad entry falls back to
// the backup's entry for the same key, or is dropped so that its reader gets its default. Every
// repair is logged with the file and the key, and the damaged bytes are kept beside the file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/json_limits.h"

namespace engine {

// What the owner of a keyed file expects under one of its keys.
struct KeyRule {
  std::string key;
  // The type name the value must be stored under ("int", "string"...).
  std::string type;
  // The values that make sense, asked only about a value that already reads as `type`; empty
  // accepts every such value.
  std::function<bool(const nlohmann::json& value)> accepts;
  // Says what `accepts` wants, for the log ("an integer from 1 to 10").
  std::string expected;
};
using KeyRules = std::vector<KeyRule>;

// Any value stored as `type`.
KeyRule TypeRule(std::string key, std::string type);
// An "int" from `min` to `max`.
KeyRule IntRule(std::string key, int min, int max);
// A "string" that `accepts` takes, described by `expected`.
KeyRule StringRule(std::string key, std::function<bool(const std::string&)> accepts, std::string expected);

// Why a value stored as `type` can't be held at all, whatever its key (it doesn't read as its own
// type, or the store has no such type), or nothing. Each store knows its own types.
using ValueCheck = std::function<std::optional<std::string>(const std::string& type, const nlohmann::json& value)>;

struct KeyedFile {
  // Only entries of the {"type", "value"} shape that pass `check` and their key's rule.
  nlohmann::json entries = nlohmann::json::object();
  // True when the main file was unusable and the entries came from its backup.
  bool fromBackup = false;
};

// Reads the keyed file at `path` (a missing file has no entries); a file that breaks `limits` is
// unusable. Throws FileError only when a damaged file can't be moved or copied aside; the files on
// disk are then as they were.
KeyedFile LoadKeyedFile(const std::filesystem::path& path, const ValueCheck& check, const KeyRules& rules,
                        const JsonLimits& limits);

// Whether bytes are a whole keyed file within `limits` (a JSON object), for WriteFileAtomically's
// check of the copy it is about to make the backup.
ContentCheck KeyedDocumentCheck(const JsonLimits& limits);

// Writes a keyed file's entries atomically, keeping the current file as the backup only when it
// is whole. Throws FileError.
void StoreKeyedFile(const std::filesystem::path& path, const nlohmann::json& entries, const JsonLimits& limits);
// The same write handed to the background writer (see BackgroundWriter): returns at once.
std::shared_ptr<const PendingWrite> StoreKeyedFileInBackground(const std::filesystem::path& path,
                                                               const nlohmann::json& entries, const JsonLimits& limits);

}  // namespace engine
