// Seeded lots and the sameness of puzzles: a seed names one lot; a lot's mirror image and a
// renumbering of its cars and spaces are the same puzzle, while a changed queue order or a moved
// bay is another.
#include "tools/level_gen/lot_layout.h"

#include "game/puzzle/tests/level_solutions.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/stage_lint.h"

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
