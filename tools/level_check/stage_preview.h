// A picture of a stage as the player's phone shows it: the stage built in a real window under a
// camera placed like the game's, optionally after some moves, saved as a PNG. Needs a display.
#pragma once

#include "engine/core/world.h"
#include "tools/level_check/stage_session.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Velmora::Tools {

struct PreviewOptions {
  std::filesystem::path output;
  int width = 540;  // a portrait phone's proportions
  int height = 960;
  std::vector<Move> moves;  // played before the picture is taken
};

// Throws with the reason when the window cannot open or the picture cannot be written.
void SaveStagePreview(std::shared_ptr<const engine::ObjectTemplate> stage, const PreviewOptions& options);

}  // namespace Velmora::Tools
