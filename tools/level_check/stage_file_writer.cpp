// Stage files written back in the hand-authored layout.
#include "tools/level_check/stage_file_writer.h"

#include "tools/level_check/level_metrics.h"

#include <fstream>
#include <stdexcept>

namespace Velmora::Tools {
namespace {

// The temporary file gets the target's name plus ".tmp", so it lies in the same directory and the
// rename never has to cross file systems. Until that rename the old file is untouched, so a failed
// write leaves it as it was.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    // The inner block closes the stream before the rename, so the finished file is no longer held
    // open when it changes its name.
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << text;
    // A stream that failed to open stays in its failed state, so this one check covers a failed
    // open as well as a failed write.
    if (!stream.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, file);
}

// One line, spaced as people write it: {"number": "A1", "position": [2.3, 0.3]}.
std::string Inline(const nlohmann::ordered_json& value) {
  std::string text;
  if (value.is_object()) {
    // Each entry adds some text, so an empty string here means the first entry, which takes no
    // comma before it. Values recurse, so nested objects and arrays stay on the same line.
    for (const auto& [key, item] : value.items())
      text += (text.empty() ? "" : ", ") + nlohmann::json(key).dump() + ": " + Inline(item);
    return "{" + text + "}";
  }
  if (value.is_array()) {
    for (const auto& item : value) text += (text.empty() ? "" : ", ") + Inline(item);
    return "[" + text + "]";
  }
  return value.dump();
}

}  // namespace

std::string FormatStage(const nlohmann::ordered_json& stage) {
  std::string text = "{\n";
  size_t field = 0;
  for (const auto& [key, value] : stage.items()) {
    text += "  \"" + key + "\": ";
    // The first element decides the layout for the whole array. Plain lists such as [2.3, 0.3] and
    // empty arrays stay on one line.
    bool listOfThings = value.is_array() && !value.empty() && (value[0].is_object() || value[0].is_array());
    if (listOfThings) {
      text += "[\n";
      for (size_t i = 0; i < value.size(); ++i)
        text += "    " + Inline(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
      text += "  ]";
    } else {
      text += Inline(value);
    }
    text += ++field < stage.size() ? ",\n" : "\n";
  }
  return text + "}\n";
}

void WriteLevelRecord(const std::filesystem::path& file, const std::vector<Move>& solution,
                      const nlohmann::json& metrics) {
  // A file that cannot be opened reads as empty input, on which the parse throws, so nothing is
  // written in that case.
  std::ifstream in(file);
  nlohmann::ordered_json stage = nlohmann::ordered_json::parse(in);
  // A recorded solution of the shortest length stays: the teaching levels' is the tutorial's order.
  bool keep = stage.contains("solution") && stage["solution"].is_array() && stage["solution"].size() == solution.size();
  // MovesToJson returns plain json, and the trip through text turns it into the ordered kind. A
  // field already in the file keeps its place, and a new one goes to the end.
  if (!keep) stage["solution"] = nlohmann::ordered_json::parse(MovesToJson(solution).dump());
  stage["metrics"] = nlohmann::ordered_json::parse(metrics.dump());
  WriteText(file, FormatStage(stage));
}

void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value) {
  WriteText(file, value.dump(1) + "\n");
}

}  // namespace Velmora::Tools
