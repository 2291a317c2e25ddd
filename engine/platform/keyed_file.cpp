// Whole-file recovery comes from ReadFileWithBackup; this adds the repair of single entries, so
// one bad value costs the player that value only, and only when the backup can't replace it.
#include "engine/platform/keyed_file.h"

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/json_parse.h"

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

// The document, or why it can't be one.
std::optional<json> ParseDocument(std::string_view bytes, const JsonLimits& limits, std::string* problem) {
  if (bytes.empty()) {
    *problem = "it is empty";
    return std::nullopt;
  }
  try {
    json document = ParseJson(bytes, limits, "the file");
    if (!document.is_object()) {
      *problem = "its top level is not an object";
      return std::nullopt;
    }
    return document;
  } catch (const JsonError& error) {
    *problem = fmt::format("{}: {}", error.Where(), error.Rule());
    return std::nullopt;
  }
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
json BackupEntries(const fs::path& path, const JsonLimits& limits) {
  try {
    if (const std::optional<std::string> bytes = ReadWholeFile(BackupPathFor(path), limits.maxBytes)) {
      std::string problem;
      if (std::optional<json> document = ParseDocument(*bytes, limits, &problem)) {
        return std::move(*document);
      }
    }
  } catch (const FileError&) {
    // An unreadable backup has nothing to offer; the main file's own damage is still repaired.
  }
  return json::object();
}

}  // namespace

ContentCheck KeyedDocumentCheck(const JsonLimits& limits) {
  return [limits](std::string_view bytes) -> std::optional<std::string> {
    std::string problem;
    if (ParseDocument(bytes, limits, &problem)) {
      return std::nullopt;
    }
    return problem;
  };
}

void StoreKeyedFile(const fs::path& path, const json& entries, const JsonLimits& limits) {
  const std::shared_ptr<const PendingWrite> written = StoreKeyedFileInBackground(path, entries, limits);
  written->Wait();
  if (std::optional<FileError> error = written->Error()) throw *error;
}

std::shared_ptr<const PendingWrite> StoreKeyedFileInBackground(const fs::path& path, const json& entries,
                                                               const JsonLimits& limits) {
  return BackgroundWriter::Submit(path, entries.dump(2), KeyedDocumentCheck(limits));
}

KeyedFile LoadKeyedFile(const fs::path& path, const ValueCheck& check, const KeyRules& rules, const JsonLimits& limits) {
  // A write of this file still on its way would land after the read and undo any repair.
  BackgroundWriter::WaitFor(path);
  // The check keeps the document it parsed, so the copy that passes is not parsed twice.
  std::optional<json> parsed;
  const ContentCheck keep = [&limits, &parsed](std::string_view bytes) -> std::optional<std::string> {
    std::string problem;
    parsed = ParseDocument(bytes, limits, &problem);
    if (parsed) return std::nullopt;
    return problem;
  };
  const std::optional<RecoveredFile> recovered = ReadFileWithBackup(path, keep, limits.maxBytes);
  KeyedFile file;
  if (!recovered) {
    return file;
  }
  file.fromBackup = recovered->source == FileSource::Backup;
  file.entries = std::move(*parsed);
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
      backup = BackupEntries(path, limits);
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
