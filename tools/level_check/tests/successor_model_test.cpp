// The worked-out ends of moves against the real drives, on every catalogue level: a sample of
// the states the search finds, and from each every move the game allows, played through the real
// car mover and roads on a stage restored to the state. The moves listed must be the session's own
// probe's, and every move the model works out must end in the very lot the drive leaves.
#include "tools/level_check/successor_model.h"
#include "engine/platform/json_asset.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/state_graph.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>

using namespace Velmora;
using namespace Velmora::Tools;

namespace {

constexpr int kStatesSearched = 60;
constexpr int kStatesDriven = 4;
// Moves driven from each sampled state at most (spread over its moves), so the test stays quick
// on a long catalogue.
constexpr size_t kMovesPerState = 6;

std::filesystem::path LevelsDir() { return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets/levels"; }

std::vector<std::string> CatalogueFiles() {
  std::vector<std::string> files;
  nlohmann::json catalogue = engine::ReadJsonFile(LevelsDir() / "level_master.json");
  for (const auto& name : catalogue["levels"]) files.push_back(name.get<std::string>());
  return files;
}

// Lists the moves of each state and plays them (up to `movesPerState`, spread out), in order, with
// one model that learns from the drives as the search does; returns how many worked-out moves
// were compared with their drives.
int CompareWithRealDrives(std::shared_ptr<const engine::ObjectTemplate> stage, const std::vector<Snapshot>& states,
                          const std::vector<std::string>& lines, size_t movesPerState) {
  StageSession session(stage);
  EXPECT_TRUE(session.Reset());
  SuccessorModel model(session);
  int compared = 0;
  for (size_t n = 0; n < states.size(); ++n) {
    const Snapshot& state = states[n];
    const std::string& line = lines[n];
    std::vector<LegalMove> moves = model.LegalMoves(state);

    EXPECT_TRUE(session.Restore(state)) << line;
    std::vector<std::pair<int, int>> listed, probed;
    for (const LegalMove& m : moves) listed.emplace_back(m.car, m.space);
    for (int car = 0; car < static_cast<int>(session.Cars().size()); ++car)
      for (int space : session.ReachableSpaces(car)) probed.emplace_back(car, space);
    EXPECT_EQ(listed, probed) << "moves after " << line;

    size_t every = (moves.size() + movesPerState - 1) / movesPerState;
    for (size_t i = 0; i < moves.size(); i += std::max<size_t>(1, every)) {
      const LegalMove& m = moves[i];
      Move move{session.Cars()[static_cast<size_t>(m.car)]->GetParkingNo(),
                session.Spaces()[static_cast<size_t>(m.space)]->GetParkingNo()};
      MovePlan plan = model.Plan(state, m);
      EXPECT_TRUE(session.Restore(state)) << line;
      EXPECT_EQ(session.Play(move), MoveOutcome::Parked) << ToString(move) << " after " << line;
      Snapshot after = session.Capture();
      if (plan.kind == MovePlan::Kind::Derived) {
        ++compared;
        EXPECT_EQ(KeyOf(plan.result), KeyOf(after)) << ToString(move) << " after " << line;
        EXPECT_EQ(plan.goal, session.IsCompleted()) << ToString(move) << " after " << line;
      }
      model.Learn(plan, after);
    }
  }
  return compared;
}

class SuccessorModelCatalogueTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SuccessorModelCatalogueTest, WorkedOutMovesEndWhereTheRealDrivesEnd) {
  auto stage = Main::MakeStageTemplate(Main::StageDescription::Load(LevelsDir() / GetParam()));
  ExploreOptions options;
  options.maxStates = kStatesSearched;
  options.verifySamples = 0;
  options.verifyEvery = 0;
  StateGraph graph = ExploreStates(stage, options);
  ASSERT_TRUE(graph.builds);
  std::vector<Snapshot> states;
  std::vector<std::string> lines;
  size_t step = std::max<size_t>(1, graph.nodes.size() / kStatesDriven);
  for (size_t n = 0; n < graph.nodes.size(); n += step) {
    states.push_back(graph.SnapshotOf(static_cast<int>(n)));
    lines.push_back(ToString(graph.PathTo(static_cast<int>(n))));
  }
  EXPECT_GT(CompareWithRealDrives(stage, states, lines, kMovesPerState), 0)
      << "no move was worked out, so nothing was compared";
}

// A parked car beside the road, clear of the queue by a hair: when it leaves, the queue stays
// (its front car still waits); when the front car leaves later, with the lot beside the road
// empty again, the queue rolls up. The two rolls start from the same queue with nothing beside
// the road, and only which car left tells them apart.
TEST(SuccessorModelTest, AQueueRollsWhenItsFrontCarLeavesNotWhenANeighbourDoes) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("successor_model_beside_road_" + std::to_string(::getpid()) + ".json");
  WriteJsonFile(file, nlohmann::json::parse(R"({
    "navigation": {"agentRadius": 0.45},
    "spaces": [
      {"number": "A1", "position": [-2.4, 2.5]},
      {"number": "B1", "position": [-0.4, 2.5]},
      {"number": "C1", "position": [2.4, -1.79]},
      {"number": "C2", "position": [1.6, 2.5]}
    ],
    "roads": [{"kind": "smooth", "waypoints": [[8, 0, -3], [0.5, 0, -3]], "cars": [{"number": "A1"}, {"number": "B1"}]}],
    "parked": [{"number": "C2", "space": "C1"}]
  })"));
  auto stage = Main::MakeStageTemplate(Main::StageDescription::Load(file));
  std::filesystem::remove(file);
  StageSession session(stage);
  ASSERT_TRUE(session.Reset());
  Snapshot start = session.Capture();
  ASSERT_EQ(session.Play({Main::ParkingNo::C2, Main::ParkingNo::C2}), MoveOutcome::Parked);
  Snapshot neighbourGone = session.Capture();
  EXPECT_GT(CompareWithRealDrives(stage, {start, neighbourGone}, {"the start", "C2->C2"}, 100), 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SuccessorModelCatalogueTest, ::testing::ValuesIn(CatalogueFiles()),
                         [](const auto& info) { return std::filesystem::path(info.param).stem().string(); });

}  // namespace
