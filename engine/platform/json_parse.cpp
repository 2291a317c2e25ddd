// A SAX handler that builds the document as nlohmann's own DOM parser would, checking each limit
// the moment it could be broken, so a hostile file costs at most what the limits allow.
#include "engine/platform/json_parse.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

using nlohmann::json;

// A syntax error joins file and position as "a.json:3:7: rule", while a broken limit reads
// "a.json: at /cars/2: rule". The base class is initialised before the members, so the message is
// formatted while the strings are still whole.
JsonError::JsonError(std::string file, std::string where, std::string rule, bool syntax)
    : std::runtime_error(fmt::format("{}{}{}: {}", file, syntax ? ":" : ": ", where, rule)),
      _file(std::move(file)),
      _where(std::move(where)),
      _rule(std::move(rule)) {}

namespace {

std::string LineAndColumn(std::string_view bytes, std::size_t position) {
  // nlohmann counts the characters read, the offending one included.
  const std::size_t offset = std::min(position > 0 ? position - 1 : 0, bytes.size());
  const std::string_view before = bytes.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lastNewline = before.rfind('\n');
  const std::size_t column = lastNewline == std::string_view::npos ? offset + 1 : offset - lastNewline;
  return fmt::format("{}:{}", line, column);
}

// nlohmann's message without its prefix and without the "last read: '...'" part, which quotes the
// file (and may quote anything, "; expected" included). What it expected is kept only when it is
// one of nlohmann's own token names.
std::string SyntaxProblem(std::string_view what) {
  // Drops everything up to and including the "column N: " that opens nlohmann's message; the
  // position is reported separately by LineAndColumn.
  if (const size_t columnAt = what.find("column "); columnAt != std::string_view::npos) {
    if (const size_t colon = what.find(": ", columnAt); colon != std::string_view::npos) {
      what.remove_prefix(colon + 2);
    }
  }
  const size_t lastRead = what.find("; last read: ");
  std::string text(what.substr(0, lastRead));
  if (lastRead != std::string_view::npos) {
    static constexpr std::string_view kTokens[] = {
        "true literal", "false literal", "null literal", "string literal", "number literal",        "'['", "'{'", "']'",
        "'}'",          "':'",           "','",          "end of input",   "'[', '{', or a literal"};
    const size_t expected = what.rfind("; expected ");
    // Searches from the back, and only accepts a match after the "last read" part begins, since
    // the quoted file text in between may contain the same words. The 11 below is the length of ";
    // expected ".
    if (expected != std::string_view::npos && expected > lastRead) {
      const std::string_view token = what.substr(expected + 11);
      for (const std::string_view known : kTokens) {
        if (token == known) {
          text += "; expected " + std::string(known);
        }
      }
    }
  }
  return "JSON syntax error: " + text;
}

// Each callback returns true to go on or false to stop the parse, and a false one leaves the
// reason in _where and _rule. Values are placed straight into _root, with _open holding the chain
// of containers from the top level down to the one being filled.
class LimitedBuilder : public nlohmann::json_sax<json> {
 public:
  LimitedBuilder(const JsonLimits& limits, std::string_view bytes) : _limits(limits), _bytes(bytes) {}

  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override {
    if (value < _limits.minInteger || value > _limits.maxInteger) return IntegerOutOfRange();
    return Put(value);
  }
  // The parser reports integers without a minus sign here, so only the upper bound matters. The
  // test for a negative maximum comes first because the cast would turn it into a huge unsigned
  // number and let everything through.
  bool number_unsigned(number_unsigned_t value) override {
    if (_limits.maxInteger < 0 || value > static_cast<std::uint64_t>(_limits.maxInteger)) return IntegerOutOfRange();
    return Put(value);
  }
  bool number_float(number_float_t value, const string_t&) override {
    if (!std::isfinite(value)) return Broke("a number beyond the range of a double");
    return Put(value);
  }
  bool string(string_t& value) override {
    if (value.size() > _limits.maxStringBytes)
      return Broke(fmt::format("a string longer than {} bytes", _limits.maxStringBytes));
    return Put(std::move(value));
  }
  bool binary(binary_t&) override { return Broke("binary data"); }

  bool start_object(std::size_t) override { return Open(json::object()); }
  bool key(string_t& name) override {
    // Set before the checks so that a refused key is named in the error: a second "id" in
    // "/cars/2" is reported at "/cars/2/id". This copy is escaped for locations; _key below keeps
    // the plain name for storing the member.
    _pendingKey = JsonPointerToken(name);
    if (name.size() > _limits.maxStringBytes)
      return Broke(fmt::format("a key longer than {} bytes", _limits.maxStringBytes));
    if (_open.back().value->contains(name)) return Broke("a key that appeared before in the same object");
    _key = std::move(name);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
    // 406 is nlohmann's "number overflow": a float it could read but not hold.
    if (error.id == 406) return Broke("a number beyond the range of a double");
    _where = LineAndColumn(_bytes, position);
    _rule = SyntaxProblem(error.what());
    _syntax = true;
    return false;
  }

  json TakeRoot() { return std::move(_root); }
  const std::string& Where() const { return _where; }
  const std::string& Rule() const { return _rule; }
  bool Syntax() const { return _syntax; }

 private:
  // The pointer leads into the parent container. It stays valid because a parent gets no new
  // values while one of its children is open.
  struct OpenContainer {
    json* value;
    std::string location;
  };

  // Where the next value goes, as a JSON pointer.
  std::string NextLocation() const {
    if (_open.empty()) return "";
    const OpenContainer& parent = _open.back();
    // An array's current size is the index its next element will have: with two elements in
    // "/cars", the next goes to "/cars/2".
    if (parent.value->is_array()) return fmt::format("{}/{}", parent.location, parent.value->size());
    return fmt::format("{}/{}", parent.location, _pendingKey);
  }

  bool Broke(std::string rule) {
    const std::string location = NextLocation();
    _where = location.empty() ? "at the top level" : "at " + location;
    _rule = std::move(rule);
    return false;
  }
  bool IntegerOutOfRange() {
    return Broke(fmt::format("an integer outside {}..{}", _limits.minInteger, _limits.maxInteger));
  }

  // Places a value where it belongs; null when the limits forbid another one.
  json* Place(json value) {
    // Containers count as well as what they hold, but keys don't: {"a": [1, 2]} is four values,
    // the object, the array and the two numbers.
    if (++_values > _limits.maxValues) {
      Broke(fmt::format("more than {} values in the file", _limits.maxValues));
      return nullptr;
    }
    if (_open.empty()) {
      _root = std::move(value);
      return &_root;
    }
    json& parent = *_open.back().value;
    // Tested before the value is added, so with a limit of 10,000 the 10,000th element is accepted
    // and the next one refused.
    if (parent.size() >= _limits.maxElements) {
      Broke(fmt::format("more than {} {}", _limits.maxElements,
                        parent.is_array() ? "elements in an array" : "members in an object"));
      return nullptr;
    }
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // The key callback has refused duplicates, so this creates a new member and never overwrites
    // one.
    return &(parent[_key] = std::move(value));
  }
  bool Put(json value) { return Place(std::move(value)) != nullptr; }
  bool Open(json container) {
    // Nothing is open when the top-level container arrives, so it counts as depth 1; with a limit
    // of 64, the 65th nested container is refused.
    if (_open.size() + 1 > _limits.maxDepth)
      return Broke(fmt::format("nesting deeper than {} levels", _limits.maxDepth));
    // Has to be taken before Place, which makes a parent array one longer: the third element of
    // "/cars" would otherwise be recorded as "/cars/3" instead of "/cars/2".
    std::string location = NextLocation();
    json* placed = Place(std::move(container));
    if (!placed) return false;
    _open.push_back({placed, std::move(location)});
    return true;
  }
  bool Close() {
    _open.pop_back();
    return true;
  }

  const JsonLimits& _limits;
  std::string_view _bytes;
  json _root;
  std::vector<OpenContainer> _open;
  std::string _key, _pendingKey;
  std::size_t _values = 0;
  std::string _where, _rule;
  bool _syntax = false;
};

}  // namespace

// Escapes in a single pass, so the "~" of an escape just written is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string JsonPointerToken(std::string_view name) {
  std::string token;
  for (const char c : name) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

json ParseJson(std::string_view bytes, const JsonLimits& limits, const std::string& file) {
  // Checked before parsing starts, so an oversized text costs nothing beyond the bytes already in
  // memory.
  if (bytes.size() > limits.maxBytes) {
    throw JsonError(file, "the whole file",
                    fmt::format("{} bytes, more than the {} allowed", bytes.size(), limits.maxBytes));
  }
  LimitedBuilder builder(limits, bytes);
  // The final true makes the parser insist on the end of the input after the document, so trailing
  // text is a syntax error.
  if (!json::sax_parse(bytes, &builder, json::input_format_t::json, true)) {
    throw JsonError(file, builder.Where(), builder.Rule(), builder.Syntax());
  }
  return builder.TakeRoot();
}

// Gives ParseJson's message, or an empty string when the text is accepted. The parsed document is
// thrown away, so a caller that needs it as well should call ParseJson directly.
std::string JsonProblem(std::string_view bytes, const JsonLimits& limits, const std::string& file) {
  try {
    ParseJson(bytes, limits, file);
    return {};
  } catch (const JsonError& error) {
    return error.what();
  }
}

}  // namespace engine
