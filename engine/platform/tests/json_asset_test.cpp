// Loading authored JSON: good data, and the messages a designer gets for every kind of mistake.
#include "engine/platform/json_asset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/save_store.h"
#include "engine/platform/tests/temp_dir.h"

namespace engine {
namespace {

using platform_test::TempDir;
using platform_test::WriteText;
using ::testing::AllOf;
using ::testing::HasSubstr;

struct Car {
  int number = 0;
  std::string colour;
  float length = 0;

  // Values in a braced list are evaluated from left to right, so the fields are read in the order
  // written here, which must also match the order of the members.
  static Car FromJson(JsonReader& json) {
    // The type of the default decides what the field accepts: 2.0f makes "length" a number, so the
    // integer 3 is read as 3.0f, while "red" makes "colour" a string.
    Car car{json.Required<int>("number"), json.Optional("colour", "red"), json.Optional("length", 2.0f)};
    // A rule about the value, not its type, so it can only be checked once the field is read.
    // Failing through the child reader makes the message point at /cars/0/number and not just at
    // /cars/0.
    if (car.number <= 0) {
      json.Child("number").Fail("car numbers start at 1");
    }
    return car;
  }
};

struct Level {
  std::string name;
  int par = 0;
  std::vector<Car> cars;
  std::map<std::string, int> exits;
  std::vector<std::vector<int>> grid;

  // Reading the vector of cars calls Car::FromJson for each element, and the location grows on the
  // way down, which is how a mistake deep inside is reported with its full path.
  static Level FromJson(JsonReader& json) {
    Level level{json.Required<std::string>("name"), json.Optional("par", 10), json.Required<std::vector<Car>>("cars"),
                json.Optional("exits", std::map<std::string, int>{}),
                json.Optional("grid", std::vector<std::vector<int>>{})};
    return level;
  }
};

// The assets folder is a setting shared by the whole process, so each test points it at its own
// temporary folder and puts the earlier one back. TearDown also runs after a failed assertion.
class JsonAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousAssets = AssetsFolder();
    SetAssetsFolder(_dir.Path());
  }
  void TearDown() override { SetAssetsFolder(_previousAssets); }

  // Returns the full path, which is what error messages show, although the tests load the asset by
  // its name relative to the assets folder.
  std::string WriteAsset(const std::string& content) {
    WriteText(_dir / "levels/level.json", content);
    return (_dir / "levels/level.json").string();
  }

  TempDir _dir;
  std::filesystem::path _previousAssets;
};

TEST_F(JsonAssetTest, LoadsNestedDataWithDefaults) {
  WriteAsset(R"({
        "name": "Lot A",
        "cars": [{"number": 1, "colour": "blue", "length": 3}, {"number": 2}],
        "exits": {"north/gate": 4},
        "grid": [[1, 0], [0, 1]]
    })");

  const Level level = LoadJsonAsset<Level>("levels/level.json");

  EXPECT_EQ(level.name, "Lot A");
  EXPECT_EQ(level.par, 10);
  // Stops the test here if the count is wrong, because the lines below index both cars.
  ASSERT_EQ(level.cars.size(), 2u);
  EXPECT_EQ(level.cars[0].number, 1);
  EXPECT_EQ(level.cars[0].colour, "blue");
  EXPECT_EQ(level.cars[0].length, 3.0f);
  EXPECT_EQ(level.cars[1].colour, "red");
  EXPECT_EQ(level.cars[1].length, 2.0f);
  EXPECT_EQ(level.exits, (std::map<std::string, int>{{"north/gate", 4}}));
  EXPECT_EQ(level.grid, (std::vector<std::vector<int>>{{1, 0}, {0, 1}}));
}

TEST_F(JsonAssetTest, MistakesNameTheFileTheLocationAndWhatWasExpected) {
  struct Case {
    std::string content;
    std::string location;
    std::string problem;
  };
  // Locations are JSON pointers with indexes from 0, so the third car is /cars/2, and a slash
  // inside a key is written ~1, turning "north/gate" into north~1gate. A missing field is reported
  // at the object that lacks it. A default only covers an absent field: "colour": 5 is still an
  // error. 3000000000 is a valid JSON integer but is above 2147483647, so it is refused, not
  // wrapped.
  const Case cases[] = {
      {R"({"name": "A", "cars": [{"number": 1}, {"number": 2}, {"number": "seven"}]})",
       "at /cars/2/number:", R"(expected an integer, found a string ("seven"))"},
      {R"({"name": "A", "cars": [{"number": 2.5}]})",
       "at /cars/0/number:", "expected an integer, found a number (2.5)"},
      {R"({"name": "A", "cars": [{"number": 3000000000}]})",
       "at /cars/0/number:", "an integer outside -2147483648..2147483647"},
      {R"({"name": "A", "cars": [{"number": 1}, {"colour": "red"}]})",
       "at /cars/1:", "missing the required field 'number'"},
      {R"({"name": "A", "cars": [{"number": 1, "colour": 5}]})",
       "at /cars/0/colour:", "expected a string, found an integer (5)"},
      {R"({"name": "A", "cars": [{"number": 1, "length": "long"}]})",
       "at /cars/0/length:", R"(expected a number, found a string ("long"))"},
      {R"({"name": "A", "cars": [{"number": 0}]})", "at /cars/0/number:", "car numbers start at 1"},
      {R"({"name": "A", "cars": {"number": 1}})", "at /cars:", "expected an array, found an object"},
      {R"({"name": "A", "cars": [7]})", "at /cars/0:", "expected an object, found an integer (7)"},
      {R"({"name": null, "cars": []})", "at /name:", "expected a string, found null"},
      {R"({"name": "A", "cars": [], "exits": {"north/gate": true}})",
       "at /exits/north~1gate:", "expected an integer, found a boolean (true)"},
      {R"({"name": "A", "cars": [], "grid": [[1, 0], [0, "x"]]})",
       "at /grid/1/1:", R"(expected an integer, found a string ("x"))"},
      {R"(["A"])", "at the top level:", "expected an object, found an array of 1 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string file = WriteAsset(c.content);
    try {
      LoadJsonAsset<Level>("levels/level.json");
      // ADD_FAILURE records the failure without throwing, so the loop goes on to the remaining
      // cases.
      ADD_FAILURE() << "no AssetError";
    } catch (const AssetError& error) {
      EXPECT_EQ(error.File(), file);
      // File and location are matched as one piece of text, so they must stand next to each other
      // in that order, while the problem may come anywhere in the message.
      EXPECT_THAT(error.what(), AllOf(HasSubstr(file + ": " + c.location), HasSubstr(c.problem)));
    }
  }
}

TEST_F(JsonAssetTest, TypesReadThroughNlohmannStillReportTheLocation) {
  // nlohmann turns a list of pairs that start with a string into an object, so this is {"save":
  // {"path": 5}}, with a number where the settings need a string.
  const nlohmann::json document = {{"save", {{"path", 5}}}};
  const JsonReader reader(document, "config.json");
  try {
    reader.Required<SaveSettings>("save");
    ADD_FAILURE() << "no AssetError";
  } catch (const AssetError& error) {
    // The location stops at /save because the object is converted as a whole. The word "string"
    // shows that the reason for the failed conversion is passed on.
    EXPECT_THAT(error.what(), AllOf(HasSubstr("config.json: at /save:"), HasSubstr("string")));
  }
}

TEST_F(JsonAssetTest, SyntaxErrorsNameTheFileLineAndColumn) {
  struct Case {
    std::string content;
    std::string position;
  };
  const Case cases[] = {
      {"{\n  \"name\": \"Lot A\",\n  \"cars\": [1, 2,, 3]\n}\n", ":3:17: JSON syntax error"},
      {"{\"name\": \"A\",\n\"cars\": [1, 2", ":2:14: JSON syntax error"},
      {"", ":1:1: JSON syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string file = WriteAsset(c.content);
    try {
      LoadJsonAsset<Level>("levels/level.json");
      ADD_FAILURE() << "no AssetError";
    } catch (const AssetError& error) {
      EXPECT_THAT(error.what(), HasSubstr(file + c.position));
    }
  }
}

TEST_F(JsonAssetTest, MissingFileIsNamed) {
  try {
    LoadJsonAsset<Level>("levels/nowhere.json");
    ADD_FAILURE() << "no AssetError";
  } catch (const AssetError& error) {
    // The load was given a relative name, but the message must hold the full path, so the reader
    // can see where the file was looked for.
    EXPECT_THAT(error.what(), AllOf(HasSubstr((_dir / "levels/nowhere.json").string()), HasSubstr("does not exist")));
  }
}

}  // namespace
}  // namespace engine
