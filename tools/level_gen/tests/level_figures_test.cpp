// The figures a stage file stores are the ones its lot gives: the smallest levels of the catalogue
// are explored again and must match their records exactly, and a spare space added to a hard
// level changes its figures, so a level that quietly became easier fails. (That one, and the whole
// catalogue by level_check --check-metrics, run under the ctest label levels_full.)
#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/tests/level_solutions.h"
#include "tools/level_check/level_metrics.h"
#include "tools/level_check/stage_lint.h"
#include "tools/level_gen/stored_figures.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>

using namespace Velmora;
using namespace Velmora::Tools;
using Main::testing::Levels;
using Main::testing::LevelsFolder;
using Json = nlohmann::ordered_json;

namespace {

// Explored in this (sanitised, slow) build: levels whose stored graph is at most this many states.
constexpr int kSmallLevel = 20;

nlohmann::json FiguresOf(const Main::StageDescription& stage) {
  ExploreOptions options;
  options.headingStep = 90;
  options.workers = 4;
  LevelMetrics m = ComputeMetrics(ExploreStates(Main::MakeStageTemplate(stage), options));
  nlohmann::json figures = ToJson(m);
  figures["headingStep"] = options.headingStep;
  return figures;
}

nlohmann::json StoredFigures(const std::string& file) { return engine::ReadJsonFile(LevelsFolder() / file)["metrics"]; }

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "; ";
  return text;
}

TEST(LevelFiguresTest, TheSmallLevelsGiveTheirStoredFigures) {
  int checked = 0;
  for (const auto& level : Levels()) {
    if (StoredFigures(level.file).value("states", 1 << 30) > kSmallLevel) continue;
    ++checked;
    nlohmann::json now = FiguresOf(Main::StageDescription::Load(LevelsFolder() / level.file));
    EXPECT_EQ(DriftedFigures(StoredFigures(level.file), now), std::vector<std::string>{}) << level.file;
  }
  EXPECT_GE(checked, 2);
}

// The hard level with the smallest graph, a spare bay put where the lot has room for one (the
// lint finds nothing against it but that it is a spare), and its figures again. The spare bay
// makes the graph several times larger, minutes in this build: the test runs under the ctest
// label levels_full (level_figures_spare_space), not in the default run.
TEST(LevelFiguresTest, DISABLED_ASpareSpaceAddedToAHardLevelIsNoticed) {
  std::string hardest;
  int fewest = 1 << 30;
  for (const auto& level : Levels()) {
    nlohmann::json m = StoredFigures(level.file);
    if (m.value("detours", 0) >= 2 && m.value("states", 1 << 30) < fewest) hardest = level.file, fewest = m["states"];
  }
  ASSERT_FALSE(hardest.empty());
  std::ifstream in(LevelsFolder() / hardest);
  Json stage = Json::parse(in);
  std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("spare_" + std::to_string(::getpid()) + "_" + hardest);
  bool placed = false;
  for (double z = -3.0; z <= 3.0 && !placed; z += 0.5)
    for (double x = -2.9; x <= 2.9 && !placed; x += 0.1) {
      Json spare = stage;
      spare["spaces"].push_back({{"number", "F5"}, {"position", {x, z}}});
      std::ofstream(file) << spare.dump();
      std::vector<LintFinding> findings = LintStage(Main::StageDescription::Load(file));
      placed = findings.size() == 1 && findings[0].location.rfind("/spaces/", 0) == 0 &&
               findings[0].severity == LintFinding::Severity::Warning;
    }
  ASSERT_TRUE(placed) << "no room for a spare bay in " << hardest;
  nlohmann::json now = FiguresOf(Main::StageDescription::Load(file));
  EXPECT_NE(DriftedFigures(StoredFigures(hardest), now), std::vector<std::string>{})
      << hardest << " with a spare bay kept every figure: " << Join(DriftedFigures(StoredFigures(hardest), now));
}

}  // namespace
