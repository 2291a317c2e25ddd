// The stage file: one JSON file per level describing its cars, roads, parking spaces, obstacles,
// tutorial and navigation settings. It is read whole into this plain description and checked
// before anything is built, so a bad file builds nothing.
//
//   {
//     "info": "free text",
//     "navigation": {"agentRadius": 0.3, "cellSize": 0.075},
//     "spaces":    [{"number": "A1", "position": [x, z], "heading": 0}],
//     "roads":     [{"kind": "smooth" | "verticalLoop",
//                    "waypoints": [[x, y, z], ...] or [{"position": [x, y, z], "roll": 0}, ...],
//                    "cars": [{"number": "A1", "length": 1.6, "color": [r, g, b]}, ...]}],
//     "parked":    [{"number": "B1", "space": "B1", "length": 1.6}],
//     "obstacles": [{"position": [x, z], "size": [w, d], "height": 0.6, "heading": 0,
//                    "look": "planter" | "block" | "cone"}],
//     "tutorial":  {"targets": [{"car": "A1"}, {"space": "A1"}], "message": "Tap the car"},
//     "solution":  [["A1", "A1"], ...],   the designer's record: a shortest solution,
//     "refused":   [["A1", "A1"], ...],   moves from the start whose last one the layout refuses,
//     "metrics":   {...}                  and the level checker's figures (read by the tools)
//   }
//
// Unknown fields are errors, so a misspelt one cannot be dropped without a word.
//
// Road cars are listed front to back. A parked car names the space it stands in by that
// space's number. Positions are in the stage's frame (x -3.5..3.5, z -4..4), headings in
// degrees about the up axis (0 faces +z).
#pragma once

#include "engine/core/math.h"
#include "game/puzzle/parking_no.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Main {

struct CarDescription {
  ParkingNo number = ParkingNo::Free;
  float length = 1.6f;
  std::optional<engine::Vec4> color;  // none: the colour of its number from the car materials
};

struct RoadDescription {
  enum class Kind { Smooth, VerticalLoop } kind = Kind::Smooth;
  std::vector<engine::Vec3> points;
  std::vector<float> rolls;
  std::vector<CarDescription> cars;  // front to back
};

struct ParkedCarDescription {
  CarDescription car;
  int spaceIndex = 0;  // into spaces
};

struct SpaceDescription {
  ParkingNo number = ParkingNo::Free;
  engine::Vec2 position{0};
  float heading = 0;
};

struct ObstacleDescription {
  engine::Vec2 position{0};
  engine::Vec2 size{1};
  float height = 0.6f;
  float heading = 0;
  std::string look = "block";
};

struct TutorialTarget {
  enum class Kind { Car, Space } kind = Kind::Car;
  ParkingNo number = ParkingNo::Free;
};

struct StageDescription {
  std::string name;  // the file's stem
  std::string info;
  float agentRadius = 0.3f;
  float cellSize = 0.075f;
  std::vector<SpaceDescription> spaces;
  std::vector<RoadDescription> roads;
  std::vector<ParkedCarDescription> parked;
  std::vector<ObstacleDescription> obstacles;
  std::vector<TutorialTarget> tutorialTargets;
  std::string tutorialMessage;
  bool hasTutorial = false;
  // The designer's record kept with the level: not used in play, checked by the level tests.
  std::vector<std::pair<ParkingNo, ParkingNo>> solution;
  std::vector<std::pair<ParkingNo, ParkingNo>> refused;

  // Reads and checks a stage file; throws engine::AssetError naming the file, the JSON location
  // and what was wrong.
  static StageDescription Load(const std::filesystem::path& file);
};

}  // namespace Velmora::Main
