// Writing the level checker's record into a stage file: its shortest solution and figures, kept
// with the level so the level tests can hold the level to them. The file's own fields keep their
// order, and the layout stays one that reads and diffs well by hand.
#pragma once

#include "tools/level_check/stage_session.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace Velmora::Tools {

// Replaces the stage file's "solution" and "metrics" (a write to a temporary file, then a rename).
void WriteLevelRecord(const std::filesystem::path& file, const std::vector<Move>& solution,
                      const nlohmann::json& metrics);

// A stage as the designer reads it: one field a line, lists of objects one element a line.
std::string FormatStage(const nlohmann::ordered_json& stage);

void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace Velmora::Tools
