// The save store's memory cache and its file format: one JSON object per file, each key holding
// {"type": <name>, "value": <value>}, written with WriteFileAtomically.
#include "engine/platform/save_store.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/data_folder.h"

namespace engine {

namespace fs = std::filesystem;

void from_json(const nlohmann::json& json, SaveSettings& settings) {
  settings.path = json.value("path", SaveSettings{}.path);
}

void to_json(nlohmann::json& json, const SaveSettings& settings) { json = {{"path", settings.path}}; }

namespace {

// A cached file's content, in the same shape as on disk, and how far it has reached the disk.
struct CachedFile {
  nlohmann::json values;
  // Set by every change; a file just loaded counts as changed, as its load may have repaired it.
  bool changed = true;
  // The latest write handed over; while it is pending or has succeeded, an unchanged file needs
  // no new one.
  std::shared_ptr<const PendingWrite> lastWrite;
};

std::mutex gCacheMutex;
std::map<fs::path, CachedFile> gCache;
std::atomic<uint64_t> gRevision{0};

std::mutex gRulesMutex;
// The owners' rules by the file they are for, as given (resolved when a file is loaded, as the data
// folder may change in between).
std::vector<std::pair<SaveSettings, KeyRules>> gRules;

KeyRules RulesFor(const fs::path& path) {
  const std::lock_guard lock(gRulesMutex);
  for (const auto& [settings, rules] : gRules) {
    if (SaveStore::ResolvePath(settings) == path) {
      return rules;
    }
  }
  return {};
}

// Whether `value` reads as T when it is stored under T's name; other names are not T's business.
template <class T>
bool ReadsAs(const std::string& type, const nlohmann::json& value) {
  return type != SaveTypeName<T>::value || ReadSavedValue<T>(value).has_value();
}

// Checks a value against the type it is stored under. A type the store has no reader for (a game
// type kept as "json") is checked by its own from_json when it is loaded.
std::optional<std::string> ProblemWithValue(const std::string& type, const nlohmann::json& value) {
  if (ReadsAs<bool>(type, value) && ReadsAs<std::int32_t>(type, value) && ReadsAs<std::int64_t>(type, value) &&
      ReadsAs<float>(type, value) && ReadsAs<double>(type, value) && ReadsAs<std::string>(type, value) &&
      ReadsAs<std::map<int, int>>(type, value)) {
    return std::nullopt;
  }
  return fmt::format("not a valid '{}'", type);
}

nlohmann::json ReadFile(const fs::path& path) {
  try {
    return LoadKeyedFile(path, ProblemWithValue, RulesFor(path), JsonLimits::SaveFile()).entries;
  } catch (const FileError& error) {
    throw SaveStoreError(fmt::format("could not load the save file: {}", error.what()), error.ErrorNumber());
  }
}

// The cache entry of `path`, loading the file on first use. Called with gCacheMutex held.
CachedFile& CachedEntry(const fs::path& path) {
  auto found = gCache.find(path);
  if (found == gCache.end()) {
    found = gCache.emplace(path, CachedFile{ReadFile(path)}).first;
    ++gRevision;
  }
  return found->second;
}

// The cached content of `path`, loading it on first use. Called with gCacheMutex held.
nlohmann::json& CachedValues(const fs::path& path) {
  return CachedEntry(path).values;
}

}  // namespace

fs::path SaveStore::ResolvePath(const SaveSettings& settings) {
  // Every read of a saved value resolves its file's path, and the interface reads the level and
  // the items every frame: the last answer is kept for as long as the file and the folder stay.
  struct Resolved {
    std::string file, folder;
    fs::path path;
  };
  thread_local std::optional<Resolved> last;
  const fs::path path(settings.path);
  if (path.is_absolute()) return path.lexically_normal();
  fs::path folder = DataFolder();
  if (last && last->file == settings.path && last->folder == folder.native()) return last->path;
  fs::path resolved = (folder / path).lexically_normal();
  last = Resolved{settings.path, folder.native(), resolved};
  return resolved;
}

void SaveStore::Init() {
  ClearCache();
  CacheFile();
}

void SaveStore::CacheFile(const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  nlohmann::json values = ReadFile(path);
  const std::lock_guard lock(gCacheMutex);
  gCache.insert_or_assign(path, CachedFile{std::move(values)});
  ++gRevision;
}

void SaveStore::SetKeyRules(const SaveSettings& settings, KeyRules rules) {
  const std::lock_guard lock(gRulesMutex);
  for (auto& [known, knownRules] : gRules) {
    if (known.path == settings.path) {
      knownRules = std::move(rules);
      return;
    }
  }
  gRules.emplace_back(settings, std::move(rules));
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
  CachedFile& file = CachedEntry(path);
  if (const auto found = file.values.find(key); found != file.values.end()) {
    file.values.erase(found);
    file.changed = true;
    ++gRevision;
  }
}

bool SaveStore::FileExists(const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  {
    const std::lock_guard lock(gCacheMutex);
    if (const auto found = gCache.find(path); found != gCache.end() && !found->second.values.empty()) {
      return true;
    }
  }
  std::error_code error;
  return fs::exists(path, error);
}

void SaveStore::StoreCachedFile(const SaveSettings& settings) {
  const std::shared_ptr<const PendingWrite> written = StoreCachedFileInBackground(settings);
  if (!written) {
    return;
  }
  written->Wait();
  if (const std::optional<FileError> error = written->Error()) {
    throw SaveStoreError(fmt::format("could not store the save file: {}", error->what()), error->ErrorNumber());
  }
}

std::shared_ptr<const PendingWrite> SaveStore::StoreCachedFileInBackground(const SaveSettings& settings) {
  const fs::path path = ResolvePath(settings);
  // Held while handing over, so that snapshots of one file reach the writer in their order.
  const std::lock_guard lock(gCacheMutex);
  const auto found = gCache.find(path);
  if (found == gCache.end()) {
    return nullptr;
  }
  CachedFile& file = found->second;
  const bool lastWriteHolds = file.lastWrite && !(file.lastWrite->IsDone() && file.lastWrite->Error());
  if (!file.changed && lastWriteHolds) {
    return file.lastWrite;
  }
  file.lastWrite = StoreKeyedFileInBackground(path, file.values, JsonLimits::SaveFile());
  file.changed = false;
  return file.lastWrite;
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
  CachedFile& file = CachedEntry(path);
  file.values[std::string(key)] = {{"type", typeName}, {"value", std::move(value)}};
  file.changed = true;
  ++gRevision;
}

uint64_t SaveStore::Revision() { return gRevision.load(); }

void SaveStore::ThrowMalformed(std::string_view key, std::string_view typeName, const SaveSettings& settings,
                               std::string_view detail) {
  throw SaveStoreError(fmt::format("the key '{}' in '{}' holds a malformed '{}' value: {}", key,
                                   ResolvePath(settings).string(), typeName, detail));
}

}  // namespace engine
