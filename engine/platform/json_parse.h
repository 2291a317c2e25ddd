// The one way the game turns bytes into JSON: a parser that enforces JsonLimits while it reads,
// refuses numbers beyond a double's range, integers beyond the limits and duplicate keys, and
// reports every failure with the file, the place in it and the rule that was broken, without ever
// quoting the file's content (a settings file holds keys that must not reach a log).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/json_limits.h"

namespace engine {

// JSON that breaks the syntax or a limit. The message is "<file>: at <JSON pointer>: <rule>" for a
// broken limit ("levels/a.json: at /cars/2: nesting deeper than 64 levels") and
// "<file>:<line>:<column>: JSON syntax error: ..." for a syntax error, as editors expect.
class JsonError : public std::runtime_error {
 public:
  // `where` is "at <pointer>", "the whole file" or, for a syntax error, "<line>:<column>".
  JsonError(std::string file, std::string where, std::string rule, bool syntax = false);

  const std::string& File() const { return _file; }
  const std::string& Where() const { return _where; }
  const std::string& Rule() const { return _rule; }

 private:
  std::string _file, _where, _rule;
};

// Parses `bytes`, the content of `file` (named in errors only). Throws JsonError.
nlohmann::json ParseJson(std::string_view bytes, const JsonLimits& limits, const std::string& file);

// `name` as one token of a JSON pointer: "~" and "/" inside names are escaped ("~0", "~1") so that
// the path stays unambiguous.
std::string JsonPointerToken(std::string_view name);

// Why `bytes` would not parse, as ParseJson's message, or an empty string when it would.
std::string JsonProblem(std::string_view bytes, const JsonLimits& limits, const std::string& file);

}  // namespace engine
