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
#include "engine/platform/data_folder.h"
#include "engine/platform/json_numbers.h"

namespace engine {

namespace {

using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// Reads the file's content, throwing std::runtime_error that says what is wrong with it.
Values ParseValues(std::string_view bytes) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::parse_error& error) {
    throw std::runtime_error(fmt::format("not valid JSON ({})", error.what()));
  }
  if (!document.is_object()) {
    throw std::runtime_error("the top level is not an object");
  }
  Values values;
  for (const auto& [key, entry] : document.items()) {
    const auto bad = [&key](std::string_view why) {
      return std::runtime_error(fmt::format("the entry '{}' {}", key, why));
    };
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
      throw bad("is not a {\"type\", \"value\"} object");
    }
    const nlohmann::json& type = entry["type"];
    const nlohmann::json& value = entry["value"];
    if (type == "int") {
      if (!JsonNumberFits<int>(value)) {
        throw bad("is not a 32-bit integer");
      }
      values.emplace(key, value.get<int>());
    } else if (type == "float") {
      if (!JsonNumberFits<float>(value)) {
        throw bad("is not a finite float");
      }
      values.emplace(key, value.get<float>());
    } else if (type == "string") {
      if (!value.is_string()) {
        throw bad("is not a string");
      }
      values.emplace(key, value.get<std::string>());
    } else {
      throw bad(fmt::format("has an unknown type {}", type.dump()));
    }
  }
  return values;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : _file(std::move(file)) {
  const auto check = [](std::string_view bytes) -> std::optional<std::string> {
    try {
      ParseValues(bytes);
      return std::nullopt;
    } catch (const std::runtime_error& error) {
      return error.what();
    }
  };
  const std::optional<RecoveredFile> recovered = ReadFileWithBackup(_file, check);
  if (recovered) {
    _values = ParseValues(recovered->bytes);
    _loadedFromBackup = recovered->source == FileSource::Backup;
  }
}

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

void PreferenceStore::DeleteAll() {
  const std::lock_guard lock(_mutex);
  _values.clear();
}

void PreferenceStore::Save() {
  // The lock is held through the write so that two saves can't land out of order and leave the
  // older snapshot on disk.
  const std::lock_guard lock(_mutex);
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : _values) {
    nlohmann::json& entry = document[key];
    std::visit(
        [&entry](const auto& held) {
          using Held = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<Held, int>) {
            entry = {{"type", "int"}, {"value", held}};
          } else if constexpr (std::is_same_v<Held, float>) {
            entry = {{"type", "float"}, {"value", held}};
          } else {
            entry = {{"type", "string"}, {"value", held}};
          }
        },
        value);
  }
  WriteFileAtomically(_file, document.dump(2));
}

namespace {

std::mutex gPreferencesMutex;
std::unique_ptr<PreferenceStore> gPreferences;

}  // namespace

PreferenceStore& Preferences() {
  const std::lock_guard lock(gPreferencesMutex);
  if (!gPreferences) {
    gPreferences = std::make_unique<PreferenceStore>(DataFolder() / "preferences.json");
  }
  return *gPreferences;
}

void ResetPreferences() {
  const std::lock_guard lock(gPreferencesMutex);
  gPreferences.reset();
}

}  // namespace engine
