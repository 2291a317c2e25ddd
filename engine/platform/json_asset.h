// Authored data (levels, car catalogues, tuning) lives in JSON files under the assets folder. The
// reader here walks a parsed file keeping track of where it is, so a mistake in the data is
// reported as "levels/level_07.json: at /cars/2/number: expected an integer, found a string
// ("seven")" instead of an anonymous type error, and loading builds a fresh object that is only
// handed over when every field was read, so nothing is ever half-loaded.
//
//     struct Car {
//         int number = 0;
//         std::string colour;
//         static Car FromJson(engine::JsonReader& json) {
//             return {json.Required<int>("number"), json.Optional<std::string>("colour", "red")};
//         }
//     };
//     struct Level {
//         std::vector<Car> cars;
//         static Level FromJson(engine::JsonReader& json) {
//             return {json.Required<std::vector<Car>>("cars")};
//         }
//     };
//     Level level = engine::LoadJsonAsset<Level>("levels/level_07.json");
#pragma once

#include <concepts>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/json_limits.h"
#include "engine/platform/json_numbers.h"

namespace engine {

// Authored data could not be loaded. The message names the file and, for content mistakes, the
// JSON location (or line and column for syntax errors) and what was expected there.
class AssetError : public std::runtime_error {
 public:
  AssetError(std::string file, const std::string& message);

  const std::string& File() const { return _file; }

 private:
  std::string _file;
};

class JsonReader;

// Types that read themselves from authored data.
template <class T>
concept ReadsFromJson = requires(JsonReader& reader) {
  { T::FromJson(reader) } -> std::convertible_to<T>;
};

// A position in a parsed JSON document. It refers to the document, which must outlive it.
class JsonReader {
 public:
  // `location` is the JSON pointer of `value` within its file ("" for the whole document).
  JsonReader(const nlohmann::json& value, std::string file, std::string location = {});

  // Reads this value as T: bool, any integer or floating-point type (range checked), std::string,
  // std::vector<U>, std::map<std::string, U>, any type with a static FromJson(JsonReader&), or
  // failing those any type nlohmann can convert to.
  template <class T>
  T As() const;

  // The field `name` of this object read as T; throws AssetError when it is missing.
  template <class T>
  T Required(std::string_view name) const {
    return Child(name).As<T>();
  }

  // The field `name` read as T, or `defaultValue` when the field is absent. A field that is
  // present with the wrong type is still an error: a typo in the data shouldn't pass silently.
  template <class T>
  T Optional(std::string_view name, T defaultValue) const {
    return Has(name) ? Child(name).As<T>() : defaultValue;
  }
  std::string Optional(std::string_view name, const char* defaultValue) const {
    return Optional<std::string>(name, defaultValue);
  }

  bool Has(std::string_view name) const;
  JsonReader Child(std::string_view name) const;
  // The names of this object's fields, sorted (nlohmann's objects don't keep the file's order).
  std::vector<std::string> Keys() const;

  JsonReader Index(std::size_t index) const;
  // The number of elements of this array.
  std::size_t Size() const;

  class Iterator {
   public:
    Iterator(const JsonReader* array, std::size_t index) : _array(array), _index(index) {}
    JsonReader operator*() const { return _array->Index(_index); }
    Iterator& operator++() {
      ++_index;
      return *this;
    }
    bool operator==(const Iterator& other) const { return _index == other._index; }

   private:
    const JsonReader* _array;
    std::size_t _index;
  };
  // Iterates the elements of this array (an error if it is not an array).
  Iterator begin() const;
  Iterator end() const;

  // Throws AssetError for a mistake at this location, for checks the types can't express
  // ("the grid needs at least one exit").
  [[noreturn]] void Fail(std::string_view problem) const;
  [[noreturn]] void FailExpected(std::string_view expected) const;

  const nlohmann::json& Json() const { return *_value; }
  const std::string& File() const { return _file; }
  const std::string& Location() const { return _location; }

 private:
  const nlohmann::json* _value;
  std::string _file;
  std::string _location;
};

namespace json_reader_detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class U, class C, class A>
struct IsStringMap<std::map<std::string, U, C, A>> : std::true_type {};

}  // namespace json_reader_detail

template <class T>
T JsonReader::As() const {
  const nlohmann::json& value = *_value;
  if constexpr (ReadsFromJson<T>) {
    JsonReader self = *this;
    return T::FromJson(self);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) {
      FailExpected("a boolean");
    }
    return value.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (!JsonNumberFits<T>(value)) {
      if (value.is_number_integer()) {
        FailExpected(
            fmt::format("an integer from {} to {}", std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
      }
      FailExpected("an integer");
    }
    return value.get<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!JsonNumberFits<T>(value)) {
      FailExpected(value.is_number() ? "a number in range" : "a number");
    }
    return static_cast<T>(value.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) {
      FailExpected("a string");
    }
    return value.get<std::string>();
  } else if constexpr (json_reader_detail::IsVector<T>::value) {
    T result;
    result.reserve(Size());
    for (const JsonReader element : *this) {
      result.push_back(element.As<typename T::value_type>());
    }
    return result;
  } else if constexpr (json_reader_detail::IsStringMap<T>::value) {
    T result;
    for (const std::string& key : Keys()) {
      result.emplace(key, Child(key).As<typename T::mapped_type>());
    }
    return result;
  } else {
    try {
      return value.get<T>();
    } catch (const nlohmann::json::exception& error) {
      Fail(error.what());
    }
  }
}

// The folder authored data is loaded from: set by SetAssetsFolder, else the build's
// VELMORA_ASSETS_DIR when defined, else "assets" in the working folder.
std::filesystem::path AssetsFolder();
void SetAssetsFolder(const std::filesystem::path& folder);

// Reads and parses a JSON file within `limits` (see ParseJson); throws AssetError naming the file,
// with line and column for a syntax error and the JSON location for a broken limit.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits = JsonLimits::Asset());

// Loads the asset at `relativePath` in AssetsFolder() as T (usually a type with FromJson).
template <class T>
T LoadJsonAsset(const std::filesystem::path& relativePath) {
  const std::filesystem::path file = AssetsFolder() / relativePath;
  const nlohmann::json document = ReadJsonFile(file);
  return JsonReader(document, file.string()).As<T>();
}

}  // namespace engine
