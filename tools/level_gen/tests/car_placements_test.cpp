// The starts of a lot: the same lot with its cars in other places, the drawn one first, the same
// list for the same seed; and the guess that ranks them counts the cars a start traps.
#include "tools/level_gen/car_placements.h"

#include <gtest/gtest.h>

#include <set>

using namespace Velmora::Tools;
using Json = nlohmann::ordered_json;

namespace {

// The cars of a start in its places: the parked ones, then each road's queue.
std::vector<std::string> Places(const Json& lot) {
  // The order is fixed, parked cars first and then road by road, so two starts of one lot can be
  // compared position by position.
  std::vector<std::string> cars;
  // A lot may have no parked cars; value() then yields an empty array, where indexing a const
  // object by a missing key would be undefined.
  for (const Json& p : lot.value("parked", Json::array())) cars.push_back(p["number"]);
  for (const Json& r : lot["roads"])
    for (const Json& c : r["cars"]) cars.push_back(c["number"]);
  return cars;
}

// Draws until a lot has parked cars, because the test below indexes that key directly. One
// generator runs through all attempts, so the seed alone decides which lot comes out. After 60
// failures the result is null, which counts as empty and stops the caller's assertion.
Json DrawnLot(uint64_t seed) {
  SeededRandom random(seed);
  for (int attempt = 0; attempt < 60; ++attempt) {
    Json lot = MakeLayout(random, seed, {5, 6});
    if (!lot.empty() && lot.contains("parked")) return lot;
  }
  return {};
}

TEST(CarPlacementsTest, TheStartsAreTheDrawnLotWithItsCarsInOtherPlaces) {
  const uint64_t seed = 7;
  Json lot = DrawnLot(seed);
  ASSERT_FALSE(lot.empty());
  std::vector<Json> starts = CarPlacements(lot, seed, 10);
  ASSERT_GE(starts.size(), 10u);
  // Comparing the dumps also compares key order, which ordered_json keeps as inserted.
  EXPECT_EQ(starts[0].dump(), lot.dump()) << "the drawn start comes first";
  std::vector<std::string> cars = Places(lot);
  std::sort(cars.begin(), cars.end());
  std::set<std::vector<std::string>> orders;
  for (const Json& start : starts) {
    EXPECT_EQ(start["spaces"], lot["spaces"]);
    EXPECT_EQ(start["obstacles"], lot["obstacles"]);
    EXPECT_EQ(start["parked"].size(), lot["parked"].size());
    for (size_t r = 0; r < lot["roads"].size(); ++r) {
      EXPECT_EQ(start["roads"][r]["waypoints"], lot["roads"][r]["waypoints"]);
      EXPECT_EQ(start["roads"][r]["cars"].size(), lot["roads"][r]["cars"].size());
    }
    std::vector<std::string> placed = Places(start);
    // Stored before the sort below: the set needs the order of the cars, while the check after it
    // only needs to know that none is lost or doubled.
    orders.insert(placed);
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, cars) << "every car once";
  }
  // The set drops repeats, so ten starts with one repeated would leave nine orders.
  EXPECT_EQ(orders.size(), starts.size()) << "a start came twice";
  std::vector<Json> again = CarPlacements(lot, seed, 10);
  ASSERT_EQ(again.size(), starts.size());
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(again[i].dump(), starts[i].dump()) << "start " << i;
  EXPECT_EQ(CarPlacements(lot, seed, 1).size(), 1u);
}

TEST(CarPlacementsTest, TrappedCarsCountsCarsThatMustLeaveTheWayFirst) {
  // Column A: A1 at the back, A2 in front of it; B1 and C1 open bays.
  const Json spaces = Json::parse(R"([{"number": "A1", "position": [-2, 2.5]}, {"number": "A2", "position": [-2, 0.3]},
      {"number": "B1", "position": [0.5, 2.5]}, {"number": "C1", "position": [2, 2.5]}])");
  auto lot = [&](const char* roads, const char* parked) {
    Json l = {{"spaces", spaces}, {"roads", Json::parse(roads)}};
    if (*parked) l["parked"] = Json::parse(parked);
    return l;
  };
  // One queue releases A2 before A1, so A2 going straight home would close the column on A1: one
  // trapped car.
  const char* road = R"([{"cars": [{"number": "A2"}, {"number": "A1"}]}, {"cars": [{"number": "B1"}]}])";
  const char* inOrder = R"([{"cars": [{"number": "A1"}, {"number": "A2"}]}, {"cars": [{"number": "B1"}]}])";
  // With A1 and A2 on separate roads, A1 can go first and neither counts. The 1 expected for this
  // case comes from B1 and C1 standing in each other's spaces: one must step aside, and the pair
  // counts once.
  const char* twoRoads = R"([{"cars": [{"number": "A2"}]}, {"cars": [{"number": "A1"}]}])";
  const struct {
    const char* what;
    Json lot;
    int trapped;
  } cases[] = {
      {"the front bay's car queued ahead of the back bay's", lot(road, R"([{"number": "C1", "space": "C1"}])"), 1},
      {"the back bay's car first", lot(inOrder, R"([{"number": "C1", "space": "C1"}])"), 0},
      {"on two roads the player chooses",
       lot(twoRoads, R"([{"number": "B1", "space": "C1"}, {"number": "C1", "space": "B1"}])"), 1},
      {"parked at home in front of a car still to come",
       lot(R"([{"cars": [{"number": "A1"}, {"number": "B1"}]}])",
           R"([{"number": "A2", "space": "A2"}, {"number": "C1", "space": "C1"}])"),
       2},
  };
  for (const auto& c : cases) EXPECT_EQ(TrappedCars(c.lot), c.trapped) << c.what;
}

}  // namespace
