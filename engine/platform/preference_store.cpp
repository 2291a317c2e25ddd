// The preference store's JSON file: {"<key>": {"type": "int" | "float" | "string", "value": ...}}.
// Keeping the type next to the value lets a getter of the wrong type fall back to its default
// instead of guessing (is 1 an int or a float?).
#include "engine/platform/preference_store.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/json_numbers.h"
#include "engine/platform/keyed_file.h"
#include "engine/platform/write_behind.h"

namespace engine {

namespace {

// Keeps typed values in a map in memory and moves them to and from a keyed JSON file. Loading
// passes each entry through the type check here before the constructor copies it into the map;
// saving rebuilds the whole document from the map and hands it to the background writer. The
// store's own mutex guards the map, while a second, global one guards the creation, rules and
// reset of the shared store.
std::optional<std::string> ProblemWithValue(const std::string& type, const nlohmann::json& value) {
  if (type == "int") {
    return JsonNumberFits<int>(value) ? std::nullopt : std::optional<std::string>("not a 32-bit integer");
  }
  if (type == "float") {
    return JsonNumberFits<float>(value) ? std::nullopt : std::optional<std::string>("not a finite float");
  }
  if (type == "string") {
    return value.is_string() ? std::nullopt : std::optional<std::string>("not a string");
  }
  return fmt::format("an unknown type '{}'", type);
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, const KeyRules& rules) : _file(std::move(file)) {
  // Entries that fail the check or a rule are already replaced or dropped here, so the conversions
  // below meet only values that fit their type.
  const KeyedFile loaded = LoadKeyedFile(_file, ProblemWithValue, rules, JsonLimits::Preferences());
  _loadedFromBackup = loaded.fromBackup;
  for (const auto& [key, entry] : loaded.entries.items()) {
    const nlohmann::json& type = entry["type"];
    const nlohmann::json& value = entry["value"];
    // ProblemWithValue refuses other type names, which is why the last branch can take the entry
    // for a string.
    if (type == "int") {
      _values.emplace(key, value.get<int>());
    } else if (type == "float") {
      _values.emplace(key, value.get<float>());
    } else {
      _values.emplace(key, value.get<std::string>());
    }
  }
}

// Nothing is converted between types: after SetFloat("x", 1.0f), GetInt("x", 7) returns 7.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const std::lock_guard lock(_mutex);
  const auto found = _values.find(key);
  return found != _values.end() && std::holds_alternative<int>(found->second) ? std::get<int>(found->second)
                                                                              : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const std::lock_guard lock(_mutex);
  const auto found = _values.find(key);
  return found != _values.end() && std::holds_alternative<float>(found->second) ? std::get<float>(found->second)
                                                                                : defaultValue;
}

// Returns a copy made under the lock, so a later SetString or DeleteKey can't change what the
// caller holds.
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::lock_guard lock(_mutex);
  const auto found = _values.find(key);
  return found != _values.end() && std::holds_alternative<std::string>(found->second)
             ? std::get<std::string>(found->second)
             : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  const std::lock_guard lock(_mutex);
  _values.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // Refused before the map is touched, so the key keeps its old value. nlohmann::json would write
  // NaN or infinity as null, and the number would be lost.
  if (!std::isfinite(value)) {
    throw std::invalid_argument(
        fmt::format("the preference '{}' can't hold {}: only finite floats can be saved", key, value));
  }
  const std::lock_guard lock(_mutex);
  _values.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  const std::lock_guard lock(_mutex);
  _values.insert_or_assign(std::string(key), std::string(value));
}

// True for a value of whatever type, so a getter of another type can still return its default for
// this key.
bool PreferenceStore::HasKey(std::string_view key) const {
  const std::lock_guard lock(_mutex);
  return _values.find(key) != _values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const std::lock_guard lock(_mutex);
  if (const auto found = _values.find(key); found != _values.end()) {
    _values.erase(found);
  }
}

// Empties the memory only; the file keeps its entries until the next save writes an empty object
// over them.
void PreferenceStore::DeleteAll() {
  const std::lock_guard lock(_mutex);
  _values.clear();
}

// The lock is held only inside SaveInBackground, so other threads can go on reading and changing
// values while this one waits for the disk.
void PreferenceStore::Save() {
  const std::shared_ptr<const PendingWrite> written = SaveInBackground();
  written->Wait();
  if (std::optional<FileError> error = written->Error()) throw *error;
}

std::shared_ptr<const PendingWrite> PreferenceStore::SaveInBackground() {
  // Handed over under the lock, so that two saves reach the writer in the order of their
  // snapshots and the older one can't land last.
  const std::lock_guard lock(_mutex);
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : _values) {
    // Inserts a null under the key, which the visitor then fills through this reference.
    nlohmann::json& entry = document[key];
    std::visit(
        [&entry](const auto& held) {
          using Held = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<Held, int>) {
            // nlohmann::json reads a list of pairs that each start with a string as an object, so
            // 5 becomes {"type": "int", "value": 5}.
            entry = {{"type", "int"}, {"value", held}};
          } else if constexpr (std::is_same_v<Held, float>) {
            entry = {{"type", "float"}, {"value", held}};
          } else {
            entry = {{"type", "string"}, {"value", held}};
          }
        },
        value);
  }
  return StoreKeyedFileInBackground(_file, document, JsonLimits::Preferences());
}

namespace {

// Guards the two variables below, not the values inside the store, which has its own mutex.
std::mutex gPreferencesMutex;
std::unique_ptr<PreferenceStore> gPreferences;
KeyRules gPreferenceRules;

}  // namespace

PreferenceStore& Preferences() {
  const std::lock_guard lock(gPreferencesMutex);
  // Tested and created under one lock, so two threads making the first call can't both open the
  // file. If the constructor throws, the pointer stays null and the next call tries again.
  if (!gPreferences) {
    gPreferences = std::make_unique<PreferenceStore>(DataFolder() / "preferences.json", gPreferenceRules);
  }
  return *gPreferences;
}

// A store that is already open isn't checked again, as its constructor uses the rules only while
// loading.
void SetPreferenceRules(KeyRules rules) {
  const std::lock_guard lock(gPreferencesMutex);
  gPreferenceRules = std::move(rules);
}

// The flushes run before the lock is taken: one that called Preferences() would otherwise block on
// the mutex this thread already holds.
void ResetPreferences() {
  // A flush asked for is a change meant to be kept: it goes out before the store does.
  WriteBehind::RunRequestedFlushes();
  const std::lock_guard lock(gPreferencesMutex);
  // Waits for a write of this file that was already handed over, so that it doesn't land after the
  // store is gone.
  if (gPreferences) BackgroundWriter::WaitFor(gPreferences->File());
  gPreferences.reset();
}

}  // namespace engine
