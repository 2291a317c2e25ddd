// Whole-file recovery comes from ReadFileWithBackup; this adds the repair of single entries, so
// one bad value costs the player that value only, and only when the backup can't replace it.
#include "engine/platform/keyed_file.h"

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

KeyRule TypeRule(std::string key, std::string type) { return {std::move(key), std::move(type), nullptr, {}}; }

KeyRule IntRule(std::string key, int min, int max) {
  return {std::move(key), "int",
          [min, max](const json& value) {
            const int number = value.get<int>();
            return number >= min && number <= max;
          },
          fmt::format("an integer from {} to {}", min, max)};
}

KeyRule StringRule(std::string key, std::function<bool(const std::string&)> accepts, std::string expected) {
  return {std::move(key), "string",
          [accepts = std::move(accepts)](const json& value) { return accepts(value.get_ref<const std::string&>()); },
          std::move(expected)};
}

namespace {

std::optional<std::string> ProblemWithDocument(std::string_view bytes) {
  const json document = json::parse(bytes, nullptr, false);
  if (document.is_discarded()) {
    return bytes.empty() ? "it is empty" : "it is not valid JSON";
  }
  if (!document.is_object()) {
    return "its top level is not an object";
  }
  return std::nullopt;
}

// A stored value as the log shows it: long strings (a whole record, say) are cut short.
std::string Shown(const json& value) {
  constexpr std::size_t kLongest = 120;
  std::string text = value.dump();
  if (text.size() > kLongest) {
    text = text.substr(0, kLongest) + "...";
  }
  return text;
}

class EntryRepair {
 public:
  EntryRepair(const ValueCheck& check, const KeyRules& rules) : _check(check), _rules(rules) {}

  std::optional<std::string> ProblemWith(const std::string& key, const json& entry) const {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("value")) {
      return "not a {\"type\", \"value\"} object";
    }
    const std::string& type = entry["type"].get_ref<const std::string&>();
    const json& value = entry["value"];
    if (std::optional<std::string> problem = _check(type, value)) {
      return problem;
    }
    const KeyRule* rule = RuleFor(key);
    if (rule == nullptr) {
      return std::nullopt;
    }
    if (type != rule->type) {
      return fmt::format("type '{}', not '{}'", type, rule->type);
    }
    if (rule->accepts && !rule->accepts(value)) {
      return "not " + rule->expected;
    }
    return std::nullopt;
  }

 private:
  const KeyRule* RuleFor(std::string_view key) const {
    for (const KeyRule& rule : _rules) {
      if (rule.key == key) {
        return &rule;
      }
    }
    return nullptr;
  }

  const ValueCheck& _check;
  const KeyRules& _rules;
};

// The backup's entries, read only once a repair needs them; empty when it is missing or unusable.
json BackupEntries(const fs::path& path) {
  try {
    if (const std::optional<std::string> bytes = ReadWholeFile(BackupPathFor(path))) {
      json document = json::parse(*bytes, nullptr, false);
      if (document.is_object()) {
        return document;
      }
    }
  } catch (const FileError&) {
    // An unreadable backup has nothing to offer; the main file's own damage is still repaired.
  }
  return json::object();
}

}  // namespace

KeyedFile LoadKeyedFile(const fs::path& path, const ValueCheck& check, const KeyRules& rules) {
  const std::optional<RecoveredFile> recovered = ReadFileWithBackup(path, ProblemWithDocument);
  KeyedFile file;
  if (!recovered) {
    return file;
  }
  file.fromBackup = recovered->source == FileSource::Backup;
  file.entries = json::parse(recovered->bytes);
  const fs::path source = file.fromBackup ? BackupPathFor(path) : path;

  const EntryRepair repair(check, rules);
  std::optional<json> backup;
  if (file.fromBackup) {
    backup = json::object();  // already the last resort
  }
  bool repaired = false;
  for (auto entry = file.entries.begin(); entry != file.entries.end();) {
    const std::optional<std::string> problem = repair.ProblemWith(entry.key(), entry.value());
    if (!problem) {
      ++entry;
      continue;
    }
    repaired = true;
    if (!backup) {
      backup = BackupEntries(path);
    }
    const auto kept = backup->find(entry.key());
    const bool keptIsGood = kept != backup->end() && !repair.ProblemWith(entry.key(), *kept);
    Logger::Warning(fmt::format(
        "'{}': the key '{}' holds {} ({}); {}", source.string(), entry.key(), Shown(entry.value()), *problem,
        keptIsGood ? "using the backup's value " + Shown((*kept)["value"]) : "using its default"));
    if (keptIsGood) {
      entry.value() = *kept;
      ++entry;
    } else {
      entry = file.entries.erase(entry);
    }
  }
  if (repaired) {
    // The file stays in use, so its next writes would rotate the damaged bytes out of existence.
    Logger::Warning(fmt::format("'{}': kept the damaged file as '{}'", source.string(),
                                CopyDamagedFileAside(source, recovered->bytes).string()));
  }
  return file;
}

}  // namespace engine
