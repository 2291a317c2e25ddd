// The designer's checks of a stage that loads: mistakes the game's loader lets through because
// the stage can still be built, but that make a level unplayable (errors) or that are most
// likely slips (warnings). Each finding names the JSON location and how to fix it.
#pragma once

#include "game/puzzle/stage_description.h"

#include <string>
#include <vector>

namespace Velmora::Tools {

struct LintFinding {
  enum class Severity { Warning, Error } severity = Severity::Warning;
  std::string location;  // JSON pointer in the stage file
  std::string problem;
  std::string fix;
};

std::vector<LintFinding> LintStage(const Main::StageDescription& stage);

// "file:/roads/0/cars/2: error: ... (fix: ...)"
std::string ToString(const std::string& file, const LintFinding& finding);

}  // namespace Velmora::Tools
