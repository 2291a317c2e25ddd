// The save store's memory cache and its file format: one JSON object per file, each key holding
// {"type": <name>, "value": <value>}, written with WriteFileAtomically.
#include "engine/platform/save_store.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace engine {

namespace fs = std::filesystem;

void from_json(const nlohmann::json& json, SaveSettings& settings) {
  settings.path = json.value("path", SaveSettings{}.path);
}

void to_json(nlohmann::json& json, const SaveSettings& settings) { json = {{"path", settings.path}}; }

namespace {

std::mutex gCacheMutex;
// Each cached file's content, in the same shape as on disk.
std::map<fs::path, nlohmann::json> gCache;
std::atomic<uint64_t> gRevision{0};

std::optional<std::string> ProblemWithContent(std::string_view bytes) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::parse_error& error) {
    return fmt::format("not valid JSON ({})", error.what());
  }
  if (!document.is_object()) {
    return "the top level is not an object";
  }
  for (const auto& [key, entry] : document.items()) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("value")) {
      return fmt::format("the entry '{}' is not a {{\"type\", \"value\"}} object", key);
    }
  }
  return std::nullopt;
}

nlohmann::json ReadFile(const fs::path& path) {
  try {
    const std::optional<RecoveredFile> recovered = ReadFileWithBackup(path, ProblemWithContent);
    return recovered ? nlohmann::json::parse(recovered->bytes) : nlohmann::json::object();
  } catch (const FileError& error) {
    throw SaveStoreError(fmt::format("could not load the save file: {}", error.what()));
  }
}

// The cached content of `path`, loading it on first use. Called with gCacheMutex held.
nlohmann::json& CachedValues(const fs::path& path) {
  auto found = gCache.find(path);
  if (found == gCache.end()) {
    found = gCache.emplace(path, ReadFile(path)).first;
    ++gRevision;
  }
  return found->second;
}

}  // namespace

fs::path SaveStore::ResolvePath(const SaveSettings& settings) {
  const fs::path path(settings.path);
  return (path.is_absolute() ? path : DataFolder() / path).lexically_normal();
}

void SaveStore::Init() {
  ClearCache();
  CacheFile();
}

void SaveStore::CacheFile(const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  nlohmann::json values = ReadFile(path);
  const std::lock_guard lock(gCacheMutex);
  gCache.insert_or_assign(path, std::move(values));
  ++gRevision;
}

bool SaveStore::KeyExists(std::string_view key, const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  const std::lock_guard lock(gCacheMutex);
  return CachedValues(path).contains(key);
}

std::string SaveStore::Load(std::string_view key, const char* defaultValue, const SaveSettings& settings) {
  return Load<std::string>(key, std::string(defaultValue), settings);
}

void SaveStore::Save(std::string_view key, std::string_view value, const SaveSettings& settings) {
  Save<std::string>(key, std::string(value), settings);
}

void SaveStore::Save(std::string_view key, const char* value, const SaveSettings& settings) {
  Save<std::string>(key, std::string(value), settings);
}

void SaveStore::DeleteKey(std::string_view key, const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  const std::lock_guard lock(gCacheMutex);
  nlohmann::json& values = CachedValues(path);
  if (const auto found = values.find(key); found != values.end()) {
    values.erase(found);
    ++gRevision;
  }
}

bool SaveStore::FileExists(const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  {
    const std::lock_guard lock(gCacheMutex);
    if (const auto found = gCache.find(path); found != gCache.end() && !found->second.empty()) {
      return true;
    }
  }
  std::error_code error;
  return fs::exists(path, error);
}

void SaveStore::StoreCachedFile(const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  const std::lock_guard lock(gCacheMutex);
  const auto found = gCache.find(path);
  if (found == gCache.end()) {
    return;
  }
  try {
    WriteFileAtomically(path, found->second.dump(2));
  } catch (const FileError& error) {
    throw SaveStoreError(fmt::format("could not store the save file: {}", error.what()));
  }
}

void SaveStore::ClearCache() {
  const std::lock_guard lock(gCacheMutex);
  gCache.clear();
  ++gRevision;
}

std::optional<nlohmann::json> SaveStore::FindValue(std::string_view key, std::string_view typeName,
                                                   const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  const std::lock_guard lock(gCacheMutex);
  const nlohmann::json& values = CachedValues(path);
  const auto found = values.find(key);
  if (found == values.end()) {
    return std::nullopt;
  }
  const std::string& storedType = found->at("type").get_ref<const std::string&>();
  if (storedType != typeName) {
    throw SaveStoreError(fmt::format("the key '{}' in '{}' holds a value of type '{}', not '{}'", key, path.string(),
                                     storedType, typeName));
  }
  return found->at("value");
}

void SaveStore::PutValue(std::string_view key, std::string_view typeName, nlohmann::json value,
                         const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  const std::lock_guard lock(gCacheMutex);
  CachedValues(path)[std::string(key)] = {{"type", typeName}, {"value", std::move(value)}};
  ++gRevision;
}

uint64_t SaveStore::Revision() { return gRevision.load(); }

void SaveStore::ThrowMalformed(std::string_view key, std::string_view typeName, const SaveSettings& settings,
                               std::string_view detail) {
  throw SaveStoreError(fmt::format("the key '{}' in '{}' holds a malformed '{}' value: {}", key,
                                   ResolvePath(settings).string(), typeName, detail));
}

}  // namespace engine
