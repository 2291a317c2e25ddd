// Small per-device settings (volume, haptics on/off, the last chosen language...) kept as ints,
// floats and strings under string keys, in one JSON file. Changes live in memory until Save(), so
// moving a slider doesn't touch the disk on every frame.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  // Opens the store kept in `file`. A missing file is an empty store. A damaged file falls back
  // to its backup; if that is unusable too, throws CorruptFileError naming the file and leaves
  // both on disk untouched.
  explicit PreferenceStore(std::filesystem::path file);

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

  // Writes the current values to the file atomically. Safe to call from several threads at once.
  // Throws FileError on failure, leaving the previous file in place.
  void Save();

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

// The app's preferences: "preferences.json" in DataFolder(), opened on first use.
PreferenceStore& Preferences();

// Forgets the store behind Preferences() (unsaved changes are dropped), so the next call reopens it
// from the current data folder. For tests and for the "clear all data" action; references obtained
// earlier must not be used afterwards.
void ResetPreferences();

}  // namespace engine
