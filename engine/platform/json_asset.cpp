// Reading authored JSON files and describing what went wrong in terms a level designer can act on.
#include "engine/platform/json_asset.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/platform/atomic_file.h"
#include "engine/platform/json_parse.h"

namespace engine {

namespace fs = std::filesystem;

// The message is stored exactly as given; a caller that wants the file named in the text, as Fail
// does, has to put it there.
AssetError::AssetError(std::string file, const std::string& message)
    : std::runtime_error(message), _file(std::move(file)) {}

namespace {

// What a value is, with the value itself when it is short enough to help find it in the file.
std::string Describe(const nlohmann::json& value) {
  // Text over 40 bytes is cut to its first 37 plus three dots, so it comes to 40 again. Strings
  // keep their JSON quotes: seven is shown as a string ("seven").
  const auto withValue = [&value](std::string_view kind) {
    std::string text = value.dump();
    if (text.size() > 40) {
      text = text.substr(0, 37) + "...";
    }
    return fmt::format("{} ({})", kind, text);
  };
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return withValue("a boolean");
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return withValue("an integer");
    case nlohmann::json::value_t::number_float:
      return withValue("a number");
    case nlohmann::json::value_t::string:
      return withValue("a string");
    case nlohmann::json::value_t::array:
      return fmt::format("an array of {} elements", value.size());
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "binary data";
  }
}

}  // namespace

JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string location)
    : _value(&value), _file(std::move(file)), _location(std::move(location)) {}

bool JsonReader::Has(std::string_view name) const {
  if (!_value->is_object()) {
    FailExpected("an object");
  }
  return _value->contains(name);
}

// Has also rejects anything that isn't an object, so once it returns true the find below can't
// miss. The name is escaped for the location: field "a/b" under "/cars" becomes "/cars/a~1b".
JsonReader JsonReader::Child(std::string_view name) const {
  if (!Has(name)) {
    Fail(fmt::format("missing the required field '{}'", name));
  }
  return JsonReader(_value->find(name).value(), _file, fmt::format("{}/{}", _location, JsonPointerToken(name)));
}

std::vector<std::string> JsonReader::Keys() const {
  if (!_value->is_object()) {
    FailExpected("an object");
  }
  std::vector<std::string> keys;
  keys.reserve(_value->size());
  for (const auto& item : _value->items()) {
    keys.push_back(item.key());
  }
  return keys;
}

// Size rejects anything but an array before the index is compared. Element 2 of "/cars" gets the
// location "/cars/2" and still refers to the same document, not to a copy of the element.
JsonReader JsonReader::Index(std::size_t index) const {
  const std::size_t size = Size();
  if (index >= size) {
    Fail(fmt::format("expected an element at index {}, but the array has {}", index, size));
  }
  return JsonReader((*_value)[index], _file, fmt::format("{}/{}", _location, index));
}

std::size_t JsonReader::Size() const {
  if (!_value->is_array()) {
    FailExpected("an array");
  }
  return _value->size();
}

// The iterator points back at this reader and calls its Index for each element, so the reader has
// to stay alive and in place for the whole walk.
JsonReader::Iterator JsonReader::begin() const {
  Size();  // Only arrays can be walked; anything else is reported here, where it was found.
  return Iterator(this, 0);
}

JsonReader::Iterator JsonReader::end() const { return Iterator(this, Size()); }

// The top level has an empty location, which would leave a gap in the message, so it is spelled
// out in words.
void JsonReader::Fail(std::string_view problem) const {
  const std::string where = _location.empty() ? std::string("the top level") : _location;
  throw AssetError(_file, fmt::format("{}: at {}: {}", _file, where, problem));
}

void JsonReader::FailExpected(std::string_view expected) const {
  Fail(fmt::format("expected {}, found {}", expected, Describe(*_value)));
}

namespace {

std::mutex gAssetsMutex;
// Optional rather than an empty path, so that "never set" differs from a folder set to "": the
// latter is returned as it is, without falling back to the build's default.
std::optional<fs::path> gAssetsFolder;

}  // namespace

// Returns a copy made under the lock, so a later SetAssetsFolder can't change the path a caller is
// already using.
fs::path AssetsFolder() {
  const std::lock_guard lock(gAssetsMutex);
  if (gAssetsFolder) {
    return *gAssetsFolder;
  }
#ifdef VELMORA_ASSETS_DIR
  return fs::path(VELMORA_ASSETS_DIR);
#else
  return fs::path("assets");
#endif
}

void SetAssetsFolder(const fs::path& folder) {
  const std::lock_guard lock(gAssetsMutex);
  gAssetsFolder = folder;
}

// Turns a failed read, a missing file and refused content into AssetError, so callers have one
// type to catch for all three.
nlohmann::json ReadJsonFile(const fs::path& file, const JsonLimits& limits) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFile(file, limits.maxBytes);
  } catch (const FileError& error) {
    throw AssetError(file.string(), error.what());
  }
  if (!bytes) {
    throw AssetError(file.string(), fmt::format("{}: the asset file does not exist", file.string()));
  }
  try {
    return ParseJson(*bytes, limits, file.string());
  } catch (const JsonError& error) {
    // The parser was given the file's name and has already put it at the front of its message, so
    // nothing is added here.
    throw AssetError(file.string(), error.what());
  }
}

}  // namespace engine
