// The catalogue as authored data: every level keeps a proven record (its shortest solution and
// figures), the levels follow the difficulty curve (the detours and cars each place asks, none
// easier than the first puzzle, every tenth level the peak of its ten, the next ten starting
// lower, the tens rising), no two levels are
// the same puzzle, and the loop after the last level replays puzzles, not lessons.
#include "engine/platform/json_asset.h"
#include "game/puzzle/tests/level_solutions.h"
#include "tools/level_gen/difficulty_curve.h"
#include "tools/level_gen/lot_layout.h"
#include "tools/level_gen/stored_figures.h"

#include <gtest/gtest.h>

#include <map>

using namespace Velmora;
using namespace Velmora::Tools;
using Main::testing::Levels;
using Main::testing::LevelsFolder;

namespace {

nlohmann::json Record(int level) {
  return engine::ReadJsonFile(LevelsFolder() / Levels()[static_cast<size_t>(level - 1)].file);
}

int LevelCount() { return static_cast<int>(Levels().size()); }

TEST(CatalogueCurveTest, EveryLevelKeepsAProvenShortestSolutionAndItsFigures) {
  for (int level = 1; level <= LevelCount(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level) + ", " + Levels()[static_cast<size_t>(level - 1)].file);
    nlohmann::json record = Record(level);
    ASSERT_TRUE(record.contains("metrics"));
    const nlohmann::json& m = record["metrics"];
    EXPECT_TRUE(m.value("proven", false) && m.value("solvable", false));
    EXPECT_EQ(m.value("minMoves", -1), static_cast<int>(record["solution"].size()));
    EXPECT_EQ(m.value("headingStep", 0.0), 90.0);
  }
}

TEST(CatalogueCurveTest, TheLevelsFollowTheSawtoothCurve) {
  ASSERT_GE(LevelCount(), 60);
  std::vector<double> score(static_cast<size_t>(LevelCount() + 1));
  for (int level = 1; level <= LevelCount(); ++level) {
    nlohmann::json m = Record(level)["metrics"];
    score[static_cast<size_t>(level)] = m["score"].get<double>();
    EXPECT_GE(m["detours"].get<int>(), DetoursAsked(level)) << "level " << level;
    EXPECT_GE(m["cars"].get<int>(), CarsAsked(level)) << "level " << level;
  }
  for (int level = kFirstPuzzle + 1; level <= LevelCount(); ++level)
    EXPECT_GE(score[static_cast<size_t>(level)], score[kFirstPuzzle])
        << "level " << level << " is easier than the first puzzle, level " << kFirstPuzzle;
  for (int peak = 10; peak <= LevelCount(); peak += 10) {
    for (int level = peak - 9; level < peak; ++level)
      EXPECT_LT(score[static_cast<size_t>(level)], score[static_cast<size_t>(peak)])
          << "level " << level << " is harder than the peak " << peak;
    if (peak + 1 <= LevelCount()) {
      EXPECT_LT(score[static_cast<size_t>(peak + 1)], score[static_cast<size_t>(peak)])
          << "level " << peak + 1 << " does not start the next ten below the peak";
    }
  }
}

// The catalogue asks more as it goes: every peak above the one before, and the levels of every
// ten after the lessons harder on average than those of the ten before (peaks left out).
TEST(CatalogueCurveTest, TheTensRiseThroughTheCatalogue) {
  auto scoreOf = [](int level) { return Record(level)["metrics"]["score"].get<double>(); };
  double meanBefore = 0;
  for (int peak = 20; peak <= LevelCount(); peak += 10) {
    EXPECT_GT(scoreOf(peak), scoreOf(peak - 10)) << "the peak " << peak << " is no harder than the one before";
    double sum = 0;
    for (int level = peak - 9; level < peak; ++level) sum += scoreOf(level);
    if (peak > 20) {
      EXPECT_GT(sum / 9, meanBefore) << "levels " << peak - 9 << ".." << peak - 1;
    }
    meanBefore = sum / 9;
  }
}

TEST(CatalogueCurveTest, NoTwoLevelsAreTheSamePuzzle) {
  std::map<std::string, std::string> seen, figures;
  for (const auto& level : Levels()) {
    std::string signature = PuzzleSignature(Main::StageDescription::Load(LevelsFolder() / level.file));
    auto [it, added] = seen.emplace(signature, level.file);
    EXPECT_TRUE(added) << level.file << " is " << it->second << " again, mirrored or renumbered";
    auto [same, other] =
        figures.emplace(FiguresFingerprint(engine::ReadJsonFile(LevelsFolder() / level.file)["metrics"]), level.file);
    EXPECT_TRUE(other) << level.file << " plays exactly as " << same->second;
  }
}

TEST(CatalogueCurveTest, TheLoopReplaysPuzzlesNotLessons) {
  nlohmann::json catalogue = engine::ReadJsonFile(LevelsFolder() / "level_master.json");
  int loopStart = catalogue["loopStartLevel"].get<int>();
  EXPECT_GT(loopStart, kTeachingLevels);
  EXPECT_LE(loopStart, LevelCount());
  for (int level = std::max(loopStart, 1); level <= LevelCount(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_FALSE(
        Main::StageDescription::Load(LevelsFolder() / Levels()[static_cast<size_t>(level - 1)].file).hasTutorial);
    EXPECT_GE(Record(level)["metrics"]["detours"].get<int>(), 1);
  }
}

}  // namespace
