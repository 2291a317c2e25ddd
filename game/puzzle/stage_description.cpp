// Reading and checking stage files.
#include "game/puzzle/stage_description.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/game_settings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

namespace Velmora::Main {
namespace {

using engine::JsonReader;

// The size is tested before indexing, so a list of one or three numbers is reported as a whole.
// Callers use the pair for ground positions [x, z] or sizes [width, depth], so the result's y
// holds z or depth, not height.
engine::Vec2 ReadVec2(const JsonReader& r) {
  if (r.Size() != 2) r.FailExpected("an array of 2 numbers");
  return {r.Index(0).As<float>(), r.Index(1).As<float>()};
}

engine::Vec3 ReadVec3(const JsonReader& r) {
  if (r.Size() != 3) r.FailExpected("an array of 3 numbers");
  return {r.Index(0).As<float>(), r.Index(1).As<float>(), r.Index(2).As<float>()};
}

ParkingNo ReadNumber(const JsonReader& r) {
  // ParseParkingNo yields an empty result for text it doesn't know. The dereference below relies
  // on Fail throwing rather than returning.
  auto number = ParseParkingNo(r.As<std::string>());
  if (!number) r.Fail("\"" + r.As<std::string>() + "\" is not a parking number (\"Free\" or A1 to F5)");
  return *number;
}

// Roads start off the lot; anything this far out is a mistake (and would size the navigation grid
// and the road paths by it).
constexpr float kFarthest = 50;

void CheckNear(const JsonReader& r, engine::Vec3 p) {
  // Height counts as well as x and z. The limit itself passes: 50 is accepted, 50.1 is refused.
  if (std::abs(p.x) > kFarthest || std::abs(p.y) > kFarthest || std::abs(p.z) > kFarthest)
    r.Fail("a waypoint lies farther than 50 units from the stage's centre");
}

void CheckInFrame(const JsonReader& r, engine::Vec2 p) {
  // The frame is centred on the origin, so half its width and depth bound the absolute values.
  // Here p.y is the stage's z. Only the given point is tested, not the extent of whatever stands
  // there.
  const float halfWidth = GameSettings::GameWorldSpaceWidth / 2, halfDepth = GameSettings::GameWorldSpaceHeight / 2;
  if (std::abs(p.x) > halfWidth || std::abs(p.y) > halfDepth)
    r.Fail("position lies outside the 7 x 8 stage frame (x -3.5..3.5, z -4..4)");
}

// Designer's rules: a misspelt field would otherwise be dropped without a word ("obstacle" for
// "obstacles" loses every obstacle), so every object accepts only the fields it knows.
void CheckKnownKeys(const JsonReader& r, std::initializer_list<const char*> known) {
  // A value that isn't an object has no keys to compare, so judging its type is left to the reads
  // that follow in the caller.
  if (!r.Json().is_object()) return;
  for (const std::string& key : r.Keys()) {
    if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) != known.end()) continue;
    // The list of accepted names is put together only once a key has failed. For a tutorial target
    // it reads "car", "space".
    std::string list;
    for (const char* k : known) {
      if (!list.empty()) list += ", ";
      list.append("\"").append(k).append("\"");
    }
    r.Fail("unknown field \"" + key + "\"; fix the spelling or remove it (known here: " + list + ")");
  }
}

// Colour components are fractions: 2 would be drawn like 1 and hides a mistake such as 255.
void CheckColorComponent(const JsonReader& r, float value) {
  // Written as a negated range so that a NaN, for which each comparison is false, would fail too.
  // The other range tests here use the same form.
  if (!(value >= 0 && value <= 1)) r.Fail("a colour component must lie between 0 and 1 (write 0.5, not 128)");
}

// A list of moves, each [car number, space number], such as a level's recorded solution.
std::vector<std::pair<ParkingNo, ParkingNo>> ReadMoves(const JsonReader& r) {
  std::vector<std::pair<ParkingNo, ParkingNo>> moves;
  // File order is kept, since a solution is a sequence. Only the form of each number is checked
  // here, not whether the stage has such a car or space.
  for (JsonReader m : r) {
    if (!m.Json().is_array() || m.Size() != 2) m.FailExpected("a move [car number, space number]");
    moves.emplace_back(ReadNumber(m.Index(0)), ReadNumber(m.Index(1)));
  }
  return moves;
}

// Shared by road cars and parked cars. The callers run CheckKnownKeys first because their accepted
// fields differ: only a parked car may have "space".
CarDescription ReadCar(const JsonReader& r) {
  CarDescription car;
  car.number = ReadNumber(r.Child("number"));
  // "Free" is a valid parking number to ReadNumber, so it has to be refused separately for cars.
  if (car.number == ParkingNo::Free) r.Child("number").Fail("a car needs the number of a space, not \"Free\"");
  car.length = r.Optional<float>("length", car.length);
  // An absent length keeps the default 1.6, which passes. A failure therefore means that the field
  // is present and Child can point at it. Both limits are excluded.
  if (!(car.length > 0.2f && car.length < 4)) r.Child("length").Fail("a car's length must lie between 0.2 and 4");
  if (r.Has("color")) {
    JsonReader c = r.Child("color");
    if (c.Size() != 3 && c.Size() != 4) c.FailExpected("an array of 3 or 4 numbers from 0 to 1");
    // Starting from all ones leaves alpha at 1 when only three components are given: [1, 0.5, 0]
    // becomes (1, 0.5, 0, 1).
    engine::Vec4 color(1);
    for (size_t i = 0; i < c.Size(); ++i) {
      color[static_cast<int>(i)] = c.Index(i).As<float>();
      CheckColorComponent(c.Index(i), color[static_cast<int>(i)]);
    }
    car.color = color;
  }
  return car;
}

}  // namespace

// Sections are read in order of dependence, whatever their order in the file: spaces before the
// parked cars that refer to them, and all cars before the tutorial. A failed check leaves by
// exception, so no half-filled stage is returned.
StageDescription StageDescription::Load(const std::filesystem::path& file) {
  nlohmann::json document = engine::ReadJsonFile(file);
  JsonReader root(document, file.string());
  CheckKnownKeys(root, {"info", "navigation", "spaces", "roads", "parked", "obstacles", "tutorial", "solution",
                        "refused", "metrics"});
  StageDescription stage;
  stage.name = file.stem().string();
  stage.info = root.Optional("info", "");

  if (root.Has("navigation")) {
    JsonReader nav = root.Child("navigation");
    CheckKnownKeys(nav, {"agentRadius", "cellSize"});
    // Passing the current value as the fallback keeps the defaults in one place, the struct.
    stage.agentRadius = nav.Optional<float>("agentRadius", stage.agentRadius);
    stage.cellSize = nav.Optional<float>("cellSize", stage.cellSize);
    if (!(stage.agentRadius > 0 && stage.agentRadius < 1)) nav.Child("agentRadius").Fail("must lie between 0 and 1");
    if (!(stage.cellSize >= 0.02f && stage.cellSize <= 0.25f))
      nav.Child("cellSize").Fail("must lie between 0.02 and 0.25");
  }

  // Filled while reading spaces to catch duplicates, then used again to check the tutorial's space
  // targets.
  std::set<ParkingNo> spaceNumbers;
  for (JsonReader s : root.Child("spaces")) {
    CheckKnownKeys(s, {"number", "position", "heading"});
    SpaceDescription space;
    space.number = ReadNumber(s.Child("number"));
    space.position = ReadVec2(s.Child("position"));
    CheckInFrame(s.Child("position"), space.position);
    space.heading = s.Optional<float>("heading", 0);
    if (!spaceNumbers.insert(space.number).second) s.Child("number").Fail("two spaces share this number");
    stage.spaces.push_back(space);
  }

  // A multiset, because several cars may share a number. The tutorial check below needs the count,
  // not just presence.
  std::multiset<ParkingNo> carNumbers;
  if (root.Has("roads"))
    for (JsonReader r : root.Child("roads")) {
      CheckKnownKeys(r, {"kind", "waypoints", "cars"});
      RoadDescription road;
      std::string kind = r.Optional("kind", "smooth");
      if (kind == "smooth")
        road.kind = RoadDescription::Kind::Smooth;
      else if (kind == "verticalLoop")
        road.kind = RoadDescription::Kind::VerticalLoop;
      else
        r.Child("kind").Fail("expected \"smooth\" or \"verticalLoop\", found \"" + kind + "\"");
      JsonReader points = r.Child("waypoints");
      for (JsonReader p : points) {
        // Both waypoint forms add one entry to points and one to rolls, so the two lists stay
        // parallel. A plain [0, 0, 5] gets roll 0.
        if (p.Json().is_object()) {
          CheckKnownKeys(p, {"position", "roll"});
          road.points.push_back(ReadVec3(p.Child("position")));
          road.rolls.push_back(p.Optional<float>("roll", 0));
        } else {
          road.points.push_back(ReadVec3(p));
          road.rolls.push_back(0);
        }
        CheckNear(p, road.points.back());
      }
      // Must come before the next check, which takes back() and Size() - 1 and so needs a waypoint
      // to exist.
      if (road.points.size() < 2) points.Fail("a road needs at least two waypoints");
      // Only the last waypoint, where the road ends, must lie in the frame; earlier ones may be
      // outside it. Height is dropped, so (1, 2, -3) is tested as (1, -3).
      CheckInFrame(points.Index(points.Size() - 1), {road.points.back().x, road.points.back().z});
      for (JsonReader c : r.Child("cars")) {
        CheckKnownKeys(c, {"number", "length", "color"});
        road.cars.push_back(ReadCar(c));
        carNumbers.insert(road.cars.back().number);
      }
      if (road.cars.empty()) r.Child("cars").Fail("a road needs at least one car");
      stage.roads.push_back(std::move(road));
    }

  if (root.Has("parked"))
    for (JsonReader p : root.Child("parked")) {
      CheckKnownKeys(p, {"number", "length", "color", "space"});
      ParkedCarDescription parked;
      parked.car = ReadCar(p);
      ParkingNo spaceNumber = ReadNumber(p.Child("space"));
      auto it =
          std::find_if(stage.spaces.begin(), stage.spaces.end(), [&](auto& s) { return s.number == spaceNumber; });
      if (it == stage.spaces.end()) p.Child("space").Fail("no space has this number");
      // Stored as an index, so stage.spaces must keep its order from here on. With spaces A1, B1,
      // C1, a car in "B1" gets index 1.
      parked.spaceIndex = static_cast<int>(it - stage.spaces.begin());
      // The new car isn't in the list yet, so it can't collide with itself.
      for (auto& other : stage.parked)
        if (other.spaceIndex == parked.spaceIndex)
          p.Child("space").Fail("another parked car already stands in this space");
      carNumbers.insert(parked.car.number);
      stage.parked.push_back(parked);
    }

  if (root.Has("obstacles"))
    for (JsonReader o : root.Child("obstacles")) {
      CheckKnownKeys(o, {"position", "size", "height", "heading", "look"});
      ObstacleDescription obstacle;
      obstacle.position = ReadVec2(o.Child("position"));
      CheckInFrame(o.Child("position"), obstacle.position);
      obstacle.size = ReadVec2(o.Child("size"));
      obstacle.height = o.Optional<float>("height", obstacle.height);
      // The upper limit is tested here and the lower one further down. Between them each dimension
      // must be above 0 and at most 50.
      if (obstacle.size.x > kFarthest || obstacle.size.y > kFarthest || obstacle.height > kFarthest)
        o.Fail("an obstacle can't be larger than 50 units");
      obstacle.heading = o.Optional<float>("heading", 0);
      obstacle.look = o.Optional("look", "block");
      if (obstacle.look != "block" && obstacle.look != "planter" && obstacle.look != "cone")
        o.Child("look").Fail("expected \"block\", \"planter\" or \"cone\"");
      if (!(obstacle.size.x > 0 && obstacle.size.y > 0 && obstacle.height > 0))
        o.Fail("an obstacle needs a positive size");
      stage.obstacles.push_back(obstacle);
    }

  // Counts road and parked cars together, so either kind alone is enough.
  if (carNumbers.empty()) root.Fail("a stage needs at least one car, on a road or parked");

  if (root.Has("tutorial")) {
    JsonReader t = root.Child("tutorial");
    CheckKnownKeys(t, {"targets", "message"});
    // Set by the section's presence, so a tutorial with an empty target list still counts as one.
    stage.hasTutorial = true;
    stage.tutorialMessage = t.Optional("message", "");
    for (JsonReader target : t.Child("targets")) {
      CheckKnownKeys(target, {"car", "space"});
      TutorialTarget goal;
      if (target.Has("car")) {
        goal.kind = TutorialTarget::Kind::Car;
        goal.number = ReadNumber(target.Child("car"));
        // Refuses both an unknown number (count 0) and one shared by several cars (count 2 or
        // more), since the target would be ambiguous.
        if (carNumbers.count(goal.number) != 1) target.Child("car").Fail("no single car has this number");
      } else if (target.Has("space")) {
        goal.kind = TutorialTarget::Kind::Space;
        goal.number = ReadNumber(target.Child("space"));
        if (!spaceNumbers.count(goal.number)) target.Child("space").Fail("no space has this number");
      } else {
        target.FailExpected("{\"car\": number} or {\"space\": number}");
      }
      stage.tutorialTargets.push_back(goal);
    }
  }
  if (root.Has("solution")) stage.solution = ReadMoves(root.Child("solution"));
  if (root.Has("refused")) stage.refused = ReadMoves(root.Child("refused"));
  // Checked for its type only; the figures are not kept in the description.
  if (root.Has("metrics") && !root.Child("metrics").Json().is_object()) root.Child("metrics").FailExpected("an object");
  return stage;
}

}  // namespace Velmora::Main
