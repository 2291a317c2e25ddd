// Seeded lots and the sameness of puzzles: a seed names one lot; a lot's mirror image and a
// renumbering of its cars and spaces are the same puzzle, while a changed queue order or a moved
// bay is another.
#include "tools/level_gen/lot_layout.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/tests/level_solutions.h"
#include "tools/level_check/level_metrics.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/stage_lint.h"
#include "tools/level_gen/candidate_check.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>

using namespace Velmora;
using namespace Velmora::Tools;
using Json = nlohmann::ordered_json;

namespace {

Json FirstLot(uint64_t seed, const LayoutLimits& limits = {}) {
  SeededRandom random(seed);
  for (int attempt = 0; attempt < 60; ++attempt) {
    Json lot = MakeLayout(random, seed, limits);
    if (!lot.empty()) return lot;
  }
  return {};
}

TEST(LotLayoutTest, ASeedAlwaysMakesTheSameLotAndSeedsMakeDifferentOnes) {
  std::set<std::string> lots;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Json lot = FirstLot(seed);
    ASSERT_FALSE(lot.empty()) << "seed " << seed;
    EXPECT_EQ(lot.dump(), FirstLot(seed).dump()) << "seed " << seed;
    lots.insert(lot["spaces"].dump() + lot["roads"].dump() + lot.value("parked", Json::array()).dump());
  }
  EXPECT_GE(lots.size(), 28u) << "thirty seeds gave hardly any different lots";
}

// Parked cars, and those of them standing in front of another bay of their column (a bay of the
// same letter straight behind it, further from the roads).
std::pair<int, int> ParkedAndInFront(const Json& lot) {
  std::map<std::string, std::pair<double, double>> at;
  for (const Json& s : lot["spaces"]) at[s["number"]] = {s["position"][0], s["position"][1]};
  int parked = 0, inFront = 0;
  for (const Json& p : lot.value("parked", Json::array())) {
    std::string space = p["space"];
    ++parked;
    bool blocks = false;
    for (const auto& [number, xz] : at)
      blocks |= number[0] == space[0] && std::abs(xz.first - at[space].first) < 0.05 && xz.second > at[space].second;
    inFront += blocks;
  }
  return {parked, inFront};
}

// The lot the generator goes on with: the first of the seed's draws that lints clean.
Json FirstCleanLot(uint64_t seed, const LayoutLimits& limits) {
  std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("lot_" + std::to_string(::getpid()) + ".json");
  SeededRandom random(seed);
  for (int attempt = 0; attempt < 60; ++attempt) {
    Json lot = MakeLayout(random, seed, limits);
    if (lot.empty()) continue;
    std::ofstream(file, std::ios::trunc) << FormatStage(lot);
    if (LintStage(Main::StageDescription::Load(file)).empty()) return lot;
  }
  return {};
}

TEST(LotLayoutTest, TrappingLotsParkMoreCarsInFrontOfTheirColumnsBays) {
  LayoutLimits trapping;
  trapping.trapping = true;
  int parked[2] = {0, 0}, inFront[2] = {0, 0};
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Json plain = FirstLot(seed), trap = FirstLot(seed, trapping);
    ASSERT_FALSE(trap.empty()) << "seed " << seed;
    EXPECT_EQ(trap.dump(), FirstLot(seed, trapping).dump()) << "seed " << seed;
    for (int style : {0, 1}) {
      auto [p, f] = ParkedAndInFront(style ? trap : plain);
      parked[style] += p, inFront[style] += f;
    }
  }
  EXPECT_GT(parked[1], parked[0] * 5 / 4);
  // Most of a trapping lot's parked cars stand in a front bay (a plain lot's about a third).
  EXPECT_GE(inFront[1] * 10, parked[1] * 6) << inFront[1] << " of " << parked[1];
  EXPECT_GT(inFront[1] * parked[0], inFront[0] * parked[1]);
}

// Every lot with a three-deep column used to fail the lint (its back bay under the top wall), so
// none was ever kept.
TEST(LotLayoutTest, TrappingLotsWithAThreeDeepColumnLintClean) {
  LayoutLimits trapping;
  trapping.trapping = true;
  int threeDeep = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed)
    threeDeep += FirstCleanLot(seed, trapping).value("info", "").find("3 deep") != std::string::npos;
  EXPECT_GE(threeDeep, 4);
}

// Where the bottom road ends, and the centres of the columns two or three deep.
double BottomRoadEnd(const Json& lot) {
  for (const Json& r : lot["roads"])
    if (r["waypoints"][0].is_array() && r["waypoints"][0][2].get<double>() == -9)
      return r["waypoints"][1][0].get<double>();
  return 99;
}
std::vector<double> ColumnCentres(const Json& lot) {
  std::map<std::pair<char, double>, int> bays;
  for (const Json& s : lot["spaces"]) ++bays[{s["number"].get<std::string>()[0], s["position"][0].get<double>()}];
  std::vector<double> centres;
  for (const auto& [column, count] : bays)
    if (count >= 2) centres.push_back(column.second);
  return centres;
}

bool Solvable(const Json& lot) {
  std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("mouth_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file, std::ios::trunc) << FormatStage(lot);
  ExploreOptions options;
  options.headingStep = 90;
  LevelMetrics m = ComputeMetrics(ExploreStates(Main::MakeStageTemplate(Main::StageDescription::Load(file)), options));
  EXPECT_TRUE(m.proven);
  return m.solvable;
}

// The fault the trapping draw now drops: seed 500004 drew a bottom road ending straight below
// its two-deep column, and the car waiting there shut the column to the others whatever they did.
// The same lot with the road a lane to the side is solvable.
TEST(LotLayoutTest, ACarWaitingBelowAColumnsMouthShutsItSoTrappingDrawsLeaveTheMouthsFree) {
  LayoutLimits trapping;
  trapping.trapping = true;
  trapping.minCars = trapping.maxCars = 5;
  Json shut = Json::parse(R"({
    "navigation": {"agentRadius": 0.45},
    "spaces": [{"number": "A1", "position": [-1.95, 2.65]}, {"number": "A2", "position": [-1.95, 0.6]},
               {"number": "A3", "position": [-1.95, -1.45]}, {"number": "B1", "position": [0.55, 2.5]},
               {"number": "B2", "position": [0.55, 0.3]}],
    "roads": [{"kind": "smooth", "waypoints": [[0.65, 0, -9], [0.65, 0, -1.9]], "cars": [{"number": "B1"}]},
              {"kind": "smooth", "waypoints": [[8.0, 0, -2.6], [2.2, 0, -2.6]],
               "cars": [{"number": "A1"}, {"number": "B2"}]}],
    "parked": [{"number": "A2", "space": "A2"}, {"number": "A3", "space": "A3"}],
    "obstacles": [
      {"position": [-2.9, 0.67], "size": [0.4, 6.25], "height": 0.6, "look": "planter"},
      {"position": [-1.0, 0.67], "size": [0.4, 6.25], "height": 0.6, "look": "planter"},
      {"position": [-1.95, 3.85], "size": [2.3, 0.3], "height": 0.6, "look": "planter"},
      {"position": [-0.4, 1.5], "size": [0.4, 4.4], "height": 0.6, "look": "planter"},
      {"position": [1.5, 1.5], "size": [0.4, 4.4], "height": 0.6, "look": "planter"},
      {"position": [0.55, 3.75], "size": [2.3, 0.3], "height": 0.6, "look": "planter"},
      {"position": [2.5, 2.5], "size": [1.2, 2.4], "height": 0.6, "look": "planter"},
      {"position": [-2.7, -3.0], "size": [1.0, 1.0], "height": 0.6, "look": "planter"}]})");
  Json open = shut;
  open["roads"][0]["waypoints"] = Json::parse("[[0.0, 0, -9], [0.0, 0, -1.9]]");
  EXPECT_FALSE(Solvable(shut));
  EXPECT_TRUE(Solvable(open));

  std::string why;
  Json drawn = DrawCleanLot(
      500004, trapping,
      std::filesystem::path(::testing::TempDir()) / ("draw_500004_" + std::to_string(::getpid()) + ".json"), why);
  ASSERT_FALSE(drawn.empty()) << why;
  EXPECT_NE(drawn["spaces"], shut["spaces"]) << "seed 500004 still draws the shut lot";

  // No trapping lot ends its bottom road below a column's mouth or leaves one car to come in.
  int bottomRoads = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    Json lot = FirstLot(seed, trapping);
    ASSERT_FALSE(lot.empty()) << "seed " << seed;
    int queued = 0;
    for (const Json& r : lot["roads"]) queued += static_cast<int>(r["cars"].size());
    EXPECT_GE(queued, 2) << "seed " << seed;
    double end = BottomRoadEnd(lot);
    bottomRoads += end != 99;
    for (double centre : ColumnCentres(lot)) EXPECT_GE(std::abs(end - centre), 0.2) << "seed " << seed;
  }
  EXPECT_GT(bottomRoads, 100);
}

// A trapping lot that was not dropped comes from the draw it always came from: the catalogue's
// trapping lots (seeds from 500000 on) are still what their seeds draw, car numbers aside.
TEST(LotLayoutTest, TheCataloguesTrappingLotsAreStillDrawnByTheirSeeds) {
  LayoutLimits trapping;
  trapping.trapping = true;
  trapping.minCars = trapping.maxCars = 5;
  auto geometry = [](const Json& lot) {
    Json g = {lot["spaces"], lot["obstacles"], Json::array()};
    for (const Json& r : lot["roads"]) g[2].push_back(r["waypoints"]);
    return g.dump();
  };
  int compared = 0;
  for (const auto& level : Main::testing::Levels()) {
    uint64_t seed = 0;
    if (std::sscanf(level.file.c_str(), "lot_%lu.json", &seed) != 1 || seed < 500000) continue;
    Json stored = Json::parse(std::ifstream(Main::testing::LevelsFolder() / level.file));
    std::string why;
    Json drawn = DrawCleanLot(
        seed, trapping,
        std::filesystem::path(::testing::TempDir()) / ("redraw_" + std::to_string(::getpid()) + ".json"), why);
    EXPECT_EQ(geometry(drawn), geometry(stored)) << level.file;
    ++compared;
  }
  EXPECT_GE(compared, 10);
}

class PuzzleSignatureTest : public ::testing::Test {
 protected:
  // Level 6 (a swapped pair, a road from below and one from the side), changed and read back.
  std::string SignatureAfter(const std::function<void(Json&)>& change) {
    std::ifstream in(Main::testing::LevelsFolder() / "level_06.json");
    Json stage = Json::parse(in);
    change(stage);
    std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("signature_level_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << stage.dump();
    return PuzzleSignature(Main::StageDescription::Load(file));
  }
  const std::string original = SignatureAfter([](Json&) {});
};

void Mirror(Json& stage) {
  auto flip = [](Json& xz) { xz[0] = -xz[0].get<double>(); };
  for (Json& s : stage["spaces"]) {
    flip(s["position"]);
    if (s.contains("heading")) s["heading"] = 360 - s["heading"].get<double>();
  }
  for (Json& o : stage["obstacles"]) flip(o["position"]);
  for (Json& r : stage["roads"])
    for (Json& p : r["waypoints"]) flip(p.is_array() ? p : p["position"]);
}

void Renumber(Json& stage) {
  const std::map<std::string, std::string> to{{"A1", "D3"}, {"A2", "B1"}, {"B1", "E4"}, {"B2", "A1"}, {"C1", "C5"}};
  auto renumber = [&](Json& n) { n = to.at(n.get<std::string>()); };
  for (Json& s : stage["spaces"]) renumber(s["number"]);
  for (Json& r : stage["roads"])
    for (Json& c : r["cars"]) renumber(c["number"]);
  for (Json& p : stage["parked"]) renumber(p["number"]), renumber(p["space"]);
}

TEST_F(PuzzleSignatureTest, TheMirrorImageAndARenumberingAreTheSamePuzzle) {
  EXPECT_EQ(SignatureAfter(Mirror), original);
  EXPECT_EQ(SignatureAfter(Renumber), original);
  EXPECT_EQ(SignatureAfter([](Json& s) { Mirror(s), Renumber(s); }), original);
}

TEST_F(PuzzleSignatureTest, AnotherQueueOrderParkingOrBayIsAnotherPuzzle) {
  const std::pair<const char*, std::function<void(Json&)>> changes[] = {
      {"queue order", [](Json& s) { std::swap(s["roads"][0]["cars"][0], s["roads"][0]["cars"][1]); }},
      {"the parked pair at home", [](Json& s) { std::swap(s["parked"][0]["space"], s["parked"][1]["space"]); }},
      {"a bay moved", [](Json& s) { s["spaces"][2]["position"][0] = 0.5; }},
      {"a planter removed", [](Json& s) { s["obstacles"].erase(s["obstacles"].size() - 1); }},
  };
  for (const auto& [what, change] : changes) EXPECT_NE(SignatureAfter(change), original) << what;
}

}  // namespace
