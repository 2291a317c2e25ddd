// Small per-device settings (volume, haptics on/off, the last chosen language...) kept as ints,
// floats and strings under string keys, in one JSON file. Changes live in memory until Save(), so
// moving a slider doesn't touch the disk on every frame.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/background_writer.h"
#include "engine/platform/keyed_file.h"

namespace engine {

class PreferenceStore {
 public:
  // Opens the store kept in `file`. A missing file is an empty store. Damage never stops the game
  // (see LoadKeyedFile): an unusable file is replaced by its backup or starts empty, and an entry
  // that doesn't read as its own type, or breaks its key's rule, falls back to the backup's entry
  // or is dropped so that its getter gives the default; each repair is logged and the damaged
  // bytes are kept beside the file. Throws FileError only when that can't be done.
  explicit PreferenceStore(std::filesystem::path file, const KeyRules& rules = {});

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Getters return `defaultValue` when the key is missing or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Setters replace whatever the key held, whatever its type. SetFloat throws
  // std::invalid_argument for NaN or infinity, which JSON can't hold.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the current values to the file atomically and returns once they are on the disk. Safe
  // to call from several threads at once. Throws FileError on failure, leaving the previous file
  // in place.
  void Save();
  // Hands the current values to the background writer and returns at once (see
  // BackgroundWriter); the result tells when they are on the disk, or why not.
  std::shared_ptr<const PendingWrite> SaveInBackground();

  const std::filesystem::path& File() const { return _file; }
  // True when the main file was unusable and the values came from its backup.
  bool LoadedFromBackup() const { return _loadedFromBackup; }

 private:
  using Value = std::variant<int, float, std::string>;

  std::filesystem::path _file;
  bool _loadedFromBackup = false;
  mutable std::mutex _mutex;
  std::map<std::string, Value, std::less<>> _values;
};

// The app's preferences: "preferences.json" in DataFolder(), opened on first use with the rules
// of SetPreferenceRules.
PreferenceStore& Preferences();

// What the app expects under its preference keys. Takes effect when Preferences() next opens the
// store, so set it before the first use.
void SetPreferenceRules(KeyRules rules);

// Forgets the store behind Preferences() (unsaved changes are dropped), so the next call reopens it
// from the current data folder. For tests and for the "clear all data" action; references obtained
// earlier must not be used afterwards.
void ResetPreferences();

}  // namespace engine
