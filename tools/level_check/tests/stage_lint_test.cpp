// The designer's mistakes that a stage file can carry past the loader: each one is found, at the
// JSON place to fix, with the severity a script can act on; a clean stage gives no finding.
#include "tools/level_check/stage_lint.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <fstream>
#include <functional>

using namespace Velmora;
using namespace Velmora::Tools;
using Severity = LintFinding::Severity;

namespace {

// Two bays side by side and a road whose end waits below them.
nlohmann::json CleanStage() {
  // The cases below edit this stage by index, so its order matters: A1 is space 0, A2 is space 1,
  // and the one road runs 8 units along x = 0 to its end at z = -1.
  return nlohmann::json::parse(R"({
    "spaces": [{"number": "A1", "position": [-1.5, 2]}, {"number": "A2", "position": [1.5, 2]}],
    "roads": [{"waypoints": [[0, 0, -9], [0, 0, -1]], "cars": [{"number": "A1"}, {"number": "A2"}]}],
    "obstacles": [{"position": [0, 3.5], "size": [1, 0.4]}]
  })");
}

// Goes through a real file, so an edited stage must still get past the loader before the lint sees
// it.
std::vector<LintFinding> Lint(const nlohmann::json& stage) {
  auto file = std::filesystem::temp_directory_path() / ("velmora-lint-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(file) << stage.dump();
  auto description = Main::StageDescription::Load(file);
  std::filesystem::remove(file);
  return LintStage(description);
}

TEST(StageLintTest, ACleanStageHasNoFindings) {
  for (const LintFinding& f : Lint(CleanStage())) ADD_FAILURE() << ToString("stage.json", f);
}

TEST(StageLintTest, EachMistakeIsNamedWhereItIsWithItsFix) {
  struct Case {
    const char* mistake;
    std::function<void(nlohmann::json&)> make;
    Severity severity;
    const char* location;
    const char* says;
  };
  // The explicit reference return matters: without it the lambda would return a copy, and the
  // edits would never reach the stage.
  auto cars = [](nlohmann::json& s) -> nlohmann::json& { return s["roads"][0]["cars"]; };
  const Case cases[] = {
      {"a car without a space", [&](auto& s) { cars(s)[1]["number"] = "B1"; }, Severity::Error,
       "/roads/0/cars/1/number", "has no space numbered B1"},
      {"more cars than spaces",
       [&](auto& s) {
         cars(s).push_back({{"number", "A3"}});
       },
       Severity::Error, "/spaces", "3 cars but only 2 spaces"},
      {"an obstacle over a space",
       [](auto& s) {
         s["obstacles"].push_back({{"position", {-1.5, 2.5}}, {"size", {0.6, 0.6}}});
       },
       Severity::Error, "/obstacles/1/position", "stands in space A1"},
      {"overlapping spaces",
       [](auto& s) {
         // Moves A2's centre from x = 1.5 to -0.8, only 0.7 across from A1's at -1.5; the later
         // space of the pair gets the finding.
         s["spaces"][1]["position"] = {-0.8, 2.2};
       },
       Severity::Error, "/spaces/1/position", "overlaps space A1"},
      {"a queue longer than its road",
       [](auto& s) {
         // Cuts the road from 8 units to 1, too short for the second car.
         s["roads"][0]["waypoints"] = {{0, 0, -2}, {0, 0, -1}};
       },
       Severity::Error, "/roads/0/cars/1", "longer than its road"},
      {"two cars with one number", [&](auto& s) { cars(s)[1]["number"] = "A1"; }, Severity::Error,
       "/roads/0/cars/1/number", "a second car numbered A1"},
      {"a road through a space",
       [](auto& s) {
         s["roads"][0]["waypoints"] = {{-1.5, 0, -9}, {-1.5, 0, 2.5}};
       },
       Severity::Warning, "/roads/0/waypoints", "runs through space A1"},
      {"a road ending in a planter",
       [](auto& s) {
         // Appended after the clean stage's own obstacle, hence index 1; its centre is 0.2 from
         // the road's end at (0, -1).
         s["obstacles"].push_back({{"position", {0, -1.2}}, {"size", {1, 1}}, {"look", "planter"}});
       },
       Severity::Warning, "/roads/0/waypoints", "runs through obstacle /obstacles/1"},
      {"an obstacle over another", [](auto& s) { s["obstacles"].push_back(s["obstacles"][0]); }, Severity::Warning,
       "/obstacles/1", "lies over obstacle /obstacles/0"},
      {"a spare space",
       [](auto& s) {
         s["spaces"].push_back({{"number", "B1"}, {"position", {-1.5, -2.5}}});
       },
       Severity::Warning, "/spaces/2/number", "only a spare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mistake);
    // A fresh copy for each case, so edits don't pile up and the expected indices hold.
    nlohmann::json stage = CleanStage();
    c.make(stage);
    bool found = false;
    for (const LintFinding& f : Lint(stage)) {
      // One mistake may bring other findings too, so those are passed over. Severity is left out
      // of the match, so a wrong one fails by itself below.
      if (f.location != c.location || f.problem.find(c.says) == std::string::npos) continue;
      found = true;
      EXPECT_EQ(f.severity, c.severity);
      EXPECT_FALSE(f.fix.empty());
      EXPECT_NE(ToString("stage.json", f).find("stage.json:" + std::string(c.location)), std::string::npos);
    }
    if (!found)
      for (const LintFinding& f : Lint(stage)) ADD_FAILURE() << "found instead: " << ToString("stage.json", f);
    // Still needed after the listing above, which reports nothing when the lint found nothing at
    // all.
    EXPECT_TRUE(found);
  }
}

}  // namespace
