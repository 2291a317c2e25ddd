// The keyed save store: the player's progress (coins, unlocked levels, boosters...) as typed values
// under string keys. Each save file is read once into a memory cache, changed there, and written
// back as one JSON file when the game decides (StoreCachedFile), so saving a value is cheap enough
// to do from gameplay code.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/json_numbers.h"
#include "engine/platform/keyed_file.h"

namespace engine {

// Which save file to use. Authored as data, e.g. {"path": "Profiles/Second.json"}.
struct SaveSettings {
  std::string path = "SaveFile.json";  // relative to DataFolder() unless absolute
};

void from_json(const nlohmann::json& json, SaveSettings& settings);
void to_json(nlohmann::json& json, const SaveSettings& settings);

// A save file could not be written, a damaged one could not be moved aside, or a key was read as
// a type it doesn't hold. The message names the file or the key and what was wrong.
class SaveStoreError : public std::runtime_error {
 public:
  explicit SaveStoreError(const std::string& message, int errorNumber = 0)
      : std::runtime_error(message), _errorNumber(errorNumber) {}

  // The OS error (errno) of a failed write or move, else 0.
  int ErrorNumber() const { return _errorNumber; }

 private:
  int _errorNumber;
};

// The type name written next to each value, checked again on load so that reading a key as the
// wrong type fails loudly instead of producing a wrong number. Types without a name here are kept
// under "json" and checked by their own from_json; define SaveTypeName<YourType> to give one a name
// of its own.
template <class T>
struct SaveTypeName {
  static constexpr std::string_view value = "json";
};
template <>
struct SaveTypeName<bool> {
  static constexpr std::string_view value = "bool";
};
template <>
struct SaveTypeName<std::int32_t> {
  static constexpr std::string_view value = "int";
};
template <>
struct SaveTypeName<std::int64_t> {
  static constexpr std::string_view value = "long";
};
template <>
struct SaveTypeName<float> {
  static constexpr std::string_view value = "float";
};
template <>
struct SaveTypeName<double> {
  static constexpr std::string_view value = "double";
};
template <>
struct SaveTypeName<std::string> {
  static constexpr std::string_view value = "string";
};
template <>
struct SaveTypeName<std::map<int, int>> {
  static constexpr std::string_view value = "map<int,int>";
};

// The stored JSON `value` read as T, or nothing when it doesn't read as one (another kind of
// value, a number that doesn't fit T).
template <class T>
std::optional<T> ReadSavedValue(const nlohmann::json& value);

// One process-wide cache of save files, keyed by their resolved path. All functions are safe to
// call from several threads. A file is cached on first use. A damaged file never stops the game
// (see LoadKeyedFile): an unusable file is replaced by its backup or starts empty, and an entry
// that doesn't read as its own type, or breaks its key's rule (SetKeyRules), falls back to the
// backup's entry or is dropped; each repair is logged and the damaged bytes are kept beside the
// file. Loading throws SaveStoreError only when that can't be done (a read-only folder), and the
// file then stays uncached so that no later save can overwrite it by accident.
class SaveStore {
 public:
  SaveStore() = delete;

  // Call at start-up, once the data folder is set: forgets any cached files and caches the
  // default save file, so a damaged save is repaired when the game starts rather than mid-level.
  static void Init();

  // Loads the file into the cache (a missing file is empty). Reloads it if it was cached already,
  // dropping unstored changes.
  static void CacheFile(const SaveSettings& settings = {});

  // What the file's owner expects under its keys, checked whenever the file is loaded from now on.
  // Replaces the rules given for the file before.
  static void SetKeyRules(const SaveSettings& settings, KeyRules rules);

  static bool KeyExists(std::string_view key, const SaveSettings& settings = {});

  // The value under `key`, or `defaultValue` when there is none. Throws SaveStoreError naming the
  // key when it holds another type or a value that doesn't fit T (a caller reading its own key
  // wrongly: what a file brings along was checked when it was loaded).
  template <class T>
  static T Load(std::string_view key, T defaultValue, const SaveSettings& settings = {});
  static std::string Load(std::string_view key, const char* defaultValue, const SaveSettings& settings = {});

  // Sets `key` in the cached file; StoreCachedFile writes it out.
  template <class T>
  static void Save(std::string_view key, const T& value, const SaveSettings& settings = {});
  static void Save(std::string_view key, std::string_view value, const SaveSettings& settings = {});
  static void Save(std::string_view key, const char* value, const SaveSettings& settings = {});

  static void DeleteKey(std::string_view key, const SaveSettings& settings = {});

  // True once the cached file holds any value, or when the file exists on disk.
  static bool FileExists(const SaveSettings& settings = {});

  // Changes whenever any cached value may have changed (a value set or deleted, a file cached,
  // the cache cleared), so readers can keep what they decoded until it moves.
  static uint64_t Revision();

  // Writes the cached copy of the file atomically (keeping the previous one as its backup) and
  // returns once it is on the disk. Does nothing when the file was never cached, as then nothing
  // has changed. Throws SaveStoreError.
  static void StoreCachedFile(const SaveSettings& settings = {});
  // The same write handed to the background writer: returns at once with its result, or nullptr
  // when the file was never cached. A file unchanged since the last write handed over gets no new
  // one (unless that one failed): the result is then the earlier write's.
  static std::shared_ptr<const PendingWrite> StoreCachedFileInBackground(const SaveSettings& settings = {});

  // Drops every cached file from memory, unstored changes included.
  static void ClearCache();

  // The file `settings` refers to.
  static std::filesystem::path ResolvePath(const SaveSettings& settings);

 private:
  // The stored JSON value under `key`, or nothing; throws if it was stored as another type.
  static std::optional<nlohmann::json> FindValue(std::string_view key, std::string_view typeName,
                                                 const SaveSettings& settings);
  static void PutValue(std::string_view key, std::string_view typeName, nlohmann::json value,
                       const SaveSettings& settings);
  [[noreturn]] static void ThrowMalformed(std::string_view key, std::string_view typeName, const SaveSettings& settings,
                                          std::string_view detail);
};

template <class T>
std::optional<T> ReadSavedValue(const nlohmann::json& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) {
      return std::nullopt;
    }
    return value.get<bool>();
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (!JsonNumberFits<T>(value)) {
      return std::nullopt;
    }
    return value.get<T>();
  } else if constexpr (std::is_same_v<T, std::map<int, int>>) {
    // Checked pair by pair: nlohmann's own conversion would wrap an out-of-range number.
    if (!value.is_array()) {
      return std::nullopt;
    }
    T result;
    for (const nlohmann::json& pair : value) {
      if (!pair.is_array() || pair.size() != 2 || !JsonNumberFits<int>(pair[0]) || !JsonNumberFits<int>(pair[1])) {
        return std::nullopt;
      }
      result.insert_or_assign(pair[0].get<int>(), pair[1].get<int>());
    }
    return result;
  } else {
    try {
      return value.get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }
}

template <class T>
T SaveStore::Load(std::string_view key, T defaultValue, const SaveSettings& settings) {
  constexpr std::string_view typeName = SaveTypeName<T>::value;
  const std::optional<nlohmann::json> stored = FindValue(key, typeName, settings);
  if (!stored) {
    return defaultValue;
  }
  std::optional<T> value = ReadSavedValue<T>(*stored);
  if (!value) {
    ThrowMalformed(key, typeName, settings, stored->dump());
  }
  return std::move(*value);
}

template <class T>
void SaveStore::Save(std::string_view key, const T& value, const SaveSettings& settings) {
  if constexpr (std::is_floating_point_v<T>) {
    // JSON has no NaN or infinity; nlohmann would quietly write null and the value would be
    // lost on the next load.
    if (!std::isfinite(value)) {
      throw SaveStoreError(
          fmt::format("can't save {} under the key '{}': only finite numbers "
                      "can be saved",
                      value, key));
    }
  }
  PutValue(key, SaveTypeName<T>::value, nlohmann::json(value), settings);
}

}  // namespace engine
