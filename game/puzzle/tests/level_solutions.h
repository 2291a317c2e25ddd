// The catalogue's levels with the record each stage file keeps: a shortest solution (found and
// written by level_check) and, for levels built around a mistake, moves from the start whose
// last one the layout refuses. Read from the stage files, in the catalogue's order, so the tests
// follow the levels as they are authored. Shared by the level tests, the headless play-through
// of the game and the benchmarks.
#pragma once

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_description.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora::Main::testing {

struct Move {
  std::string car;
  std::string space;
};

struct LevelCase {
  std::string file;
  std::vector<Move> solution;
  // Moves played from the start whose last one the layout must refuse (empty: nothing to show).
  std::vector<Move> refused;
};

inline std::filesystem::path LevelsFolder() {
#ifdef VELMORA_SOURCE_DIR
  return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "levels";
#else
  return engine::AssetsFolder() / "levels";
#endif
}

// Read once, on first use.
inline const std::vector<LevelCase>& Levels() {
  static const std::vector<LevelCase> levels = [] {
    std::vector<LevelCase> all;
    nlohmann::json catalogue = engine::ReadJsonFile(LevelsFolder() / "level_master.json");
    for (const auto& name : catalogue.at("levels")) {
      LevelCase level{name.get<std::string>(), {}, {}};
      StageDescription stage = StageDescription::Load(LevelsFolder() / level.file);
      for (auto [car, space] : stage.solution) level.solution.push_back({ToString(car), ToString(space)});
      for (auto [car, space] : stage.refused) level.refused.push_back({ToString(car), ToString(space)});
      all.push_back(std::move(level));
    }
    return all;
  }();
  return levels;
}

}  // namespace Velmora::Main::testing
