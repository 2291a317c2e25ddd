// The designer's checks, on the stage's footprints in the ground plane.
#include "tools/level_check/stage_lint.h"

#include "engine/core/world.h"
#include "engine/path/smooth_path.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace Velmora::Tools {
namespace {

using Severity = LintFinding::Severity;

// The painted bay of a space, and the width of a car (as the stage builder makes them).
constexpr float kSpaceWidth = 1.1f, kSpaceDepth = 2.0f, kCarWidth = 0.9f;
// Footprints that only touch do not overlap.
constexpr float kTouch = 0.02f;

// A rectangle in the ground plane. half.x runs along Axis(0) and half.y along Axis(1), and both
// axes have unit length. At heading 0 they are (1, 0) and (0, 1); at heading 90 they are (0, -1)
// and (1, 0).
struct Box {
  engine::Vec2 centre;
  engine::Vec2 half;
  float heading;  // degrees about the up axis
  engine::Vec2 Axis(int i) const {
    float a = glm::radians(heading);
    return i == 0 ? engine::Vec2(std::cos(a), -std::sin(a)) : engine::Vec2(std::sin(a), std::cos(a));
  }
  // Half the length of the box's shadow on a unit axis. A bay with half extents 0.55 and 1.0
  // reaches 0.55 along its own first axis, and about 1.10 along an axis at 45 degrees to it.
  float Reach(engine::Vec2 axis) const {
    return half.x * std::abs(glm::dot(Axis(0), axis)) + half.y * std::abs(glm::dot(Axis(1), axis));
  }
  // The point is measured in the box's own axes. The margin pushes each side outwards, so corners
  // stay square, and a point exactly on the grown edge counts as outside.
  bool Contains(engine::Vec2 p, float margin) const {
    engine::Vec2 d = p - centre;
    return std::abs(glm::dot(d, Axis(0))) < half.x + margin && std::abs(glm::dot(d, Axis(1))) < half.y + margin;
  }
};

// Separating axis test: two rectangles are apart exactly when their shadows are apart on one of
// their four side directions. Two bays side by side at heading 0 and 1.1 apart pass, since 1.1 >=
// 0.55 + 0.55 - 0.02; at 1.0 apart no axis separates them and they overlap.
bool Overlap(const Box& a, const Box& b) {
  for (const Box* box : {&a, &b})
    for (int i = 0; i < 2; ++i) {
      engine::Vec2 axis = box->Axis(i);
      if (std::abs(glm::dot(b.centre - a.centre, axis)) >= a.Reach(axis) + b.Reach(axis) - kTouch) return false;
    }
  return true;
}

Box SpaceBox(const Main::SpaceDescription& s) { return {s.position, {kSpaceWidth / 2, kSpaceDepth / 2}, s.heading}; }
Box ObstacleBox(const Main::ObstacleDescription& o) { return {o.position, o.size * 0.5f, o.heading}; }

// Bounds on the distance from the origin in the ground plane, edges included. CheckRoad ignores
// road samples outside them.
bool InFrame(engine::Vec2 p) { return std::abs(p.x) <= 3.5f && std::abs(p.y) <= 4.0f; }

// Keeps a reference to the stage, so the stage must outlive the linter.
class Linter {
 public:
  explicit Linter(const Main::StageDescription& stage) : _stage(stage) {}

  // Findings come out in the order of the checks. They are moved out at the end, so a linter is
  // good for one run.
  std::vector<LintFinding> Run() {
    CheckNumbers();
    CheckSpaces();
    CheckObstacles();
    for (size_t r = 0; r < _stage.roads.size(); ++r) CheckRoad(r);
    return std::move(_findings);
  }

 private:
  void Add(Severity severity, std::string location, std::string problem, std::string fix) {
    _findings.push_back({severity, std::move(location), std::move(problem), std::move(fix)});
  }

  void CheckNumbers() {
    // Every car by its JSON place.
    std::vector<std::pair<Main::ParkingNo, std::string>> cars;
    for (size_t r = 0; r < _stage.roads.size(); ++r)
      for (size_t c = 0; c < _stage.roads[r].cars.size(); ++c)
        cars.emplace_back(_stage.roads[r].cars[c].number, fmt::format("/roads/{}/cars/{}/number", r, c));
    for (size_t p = 0; p < _stage.parked.size(); ++p)
      cars.emplace_back(_stage.parked[p].car.number, fmt::format("/parked/{}/number", p));
    // Keeps the first place each number was seen, so a third car with the same number is also
    // reported against the first.
    std::map<Main::ParkingNo, std::string> seen;
    for (const auto& [number, where] : cars) {
      std::string name = Main::ToString(number);
      auto [it, added] = seen.try_emplace(number, where);
      if (!added)
        Add(Severity::Error, where, "a second car numbered " + name + " (the first is at " + it->second + ")",
            "give each car its own number, and each number a space");
      bool hasSpace = false;
      for (const auto& s : _stage.spaces) hasSpace |= s.number == number;
      if (!hasSpace)
        Add(Severity::Error, where, "car " + name + " has no space numbered " + name + ", so it can never get home",
            "add a space " + name + " or renumber the car");
    }
    // Counts cars, not distinct numbers, so duplicates weigh in here too. Equal counts pass.
    if (cars.size() > _stage.spaces.size())
      Add(Severity::Error, "/spaces",
          fmt::format("{} cars but only {} spaces: some car can never park", cars.size(), _stage.spaces.size()),
          "add spaces or remove cars");
    for (size_t s = 0; s < _stage.spaces.size(); ++s) {
      // Relies on the car loop above having filled the map with each car's number.
      if (seen.count(_stage.spaces[s].number)) continue;
      Add(Severity::Warning, fmt::format("/spaces/{}/number", s),
          "no car is numbered " + Main::ToString(_stage.spaces[s].number) + ": the space is only a spare",
          "keep it only if the level needs a spare space (a spare space usually makes a level easier)");
    }
  }

  void CheckSpaces() {
    const auto& spaces = _stage.spaces;
    // Starting at a + 1 visits each pair once, and the finding points at the later space of the
    // two.
    for (size_t a = 0; a < spaces.size(); ++a)
      for (size_t b = a + 1; b < spaces.size(); ++b)
        if (Overlap(SpaceBox(spaces[a]), SpaceBox(spaces[b])))
          Add(Severity::Error, fmt::format("/spaces/{}/position", b),
              fmt::format("space {} overlaps space {} (/spaces/{}): two cars cannot stand in both",
                          Main::ToString(spaces[b].number), Main::ToString(spaces[a].number), a),
              "move the spaces at least a bay's width (1.1) apart side by side, or a bay's depth (2.0) end to end");
    for (size_t s = 0; s < spaces.size(); ++s)
      for (size_t o = 0; o < _stage.obstacles.size(); ++o)
        if (Overlap(SpaceBox(spaces[s]), ObstacleBox(_stage.obstacles[o])))
          Add(Severity::Error, fmt::format("/obstacles/{}/position", o),
              fmt::format("the obstacle stands in space {} (/spaces/{}): no car can park there",
                          Main::ToString(spaces[s].number), s),
              "move or shrink the obstacle so it keeps clear of the space's painted bay (1.1 x 2.0)");
  }

  void CheckObstacles() {
    // Planter walls that meet at a corner overlap on purpose; an obstacle whose middle lies
    // inside another one is a copy or a slip.
    const auto& obstacles = _stage.obstacles;
    for (size_t a = 0; a < obstacles.size(); ++a)
      for (size_t b = a + 1; b < obstacles.size(); ++b) {
        Box first = ObstacleBox(obstacles[a]), second = ObstacleBox(obstacles[b]);
        // Tested both ways because a small obstacle near the end of a long one has its middle
        // inside the long one, while the long one's middle lies well outside the small one.
        if (first.Contains(second.centre, 0) || second.Contains(first.centre, 0))
          Add(Severity::Warning, fmt::format("/obstacles/{}", b),
              fmt::format("the obstacle lies over obstacle /obstacles/{}, more than a corner joint", a),
              "remove the copy, or merge the two into one obstacle");
      }
  }

  // First lines up the queue to find where its last car ends, then walks the road. The order
  // matters: the walk uses that point to tell the queue from the open road.
  void CheckRoad(size_t r) {
    const Main::RoadDescription& road = _stage.roads[r];
    // The road's true length, from the engine's own spline.
    engine::World world;
    auto& path = world.CreateObject("Road").AddComponent<engine::SmoothPath>();
    std::vector<engine::PathWaypoint> waypoints;
    // Rolls are read by the index of the point, so a road needs at least as many rolls as points.
    for (size_t i = 0; i < road.points.size(); ++i) waypoints.push_back({road.points[i], road.rolls[i]});
    path.SetWaypoints(std::move(waypoints));
    float length = path.PathLength();
    // Lined up as the road lines them up: the front car's centre at the end, bumper to bumper.
    float centre = length, back = length;
    for (size_t c = 0; c < road.cars.size(); ++c) {
      float half = road.cars[c].length / 2;
      // From the second car on, centre holds the rear of the car ahead when the loop comes round.
      // On a road 10 long with cars of 2 and 1.6, the first is centred at 10 with its rear at 9,
      // and the second is centred at 8.2 with its rear at 7.4, which becomes back.
      centre = c == 0 ? length : centre - half;
      if (centre < 0) {
        Add(Severity::Error, fmt::format("/roads/{}/cars/{}", r, c),
            fmt::format("the queue is longer than its road: this car's centre would stand {:.2f} before the road's "
                        "start (the road is {:.2f} long)",
                        -centre, length),
            "lengthen the road backwards (its first waypoint farther out) or move cars to another road");
        // Cars behind this one would stand even farther back, so one finding is enough. back stays
        // at the rear of the last car that fitted.
        break;
      }
      centre -= half;
      back = centre;
    }
    // Along the road where it crosses the lot: every 0.1, a car's width either side.
    bool reportedObstacle = false, reportedSpace = false;
    // Distance runs from the road's start towards the front car at its end, so the place reported
    // is the first hit coming from the start.
    for (float at = 0; at <= length; at += 0.1f) {
      engine::Vec3 p3 = path.EvaluatePosition(at, engine::PathUnits::Distance);
      // The ground plane is the world's x and z, so p.y here is the world's z.
      engine::Vec2 p(p3.x, p3.z);
      if (!InFrame(p)) continue;
      const char* part = at >= back ? "queue" : "road";
      // The margin is 0.45 - 0.02 = 0.43 on each side of the road's centre line, so a car that
      // would only brush the obstacle is not reported. The flag ends the search after the road's
      // first hit, or each further sample inside the obstacle would repeat it.
      for (size_t o = 0; o < _stage.obstacles.size() && !reportedObstacle; ++o)
        if (ObstacleBox(_stage.obstacles[o]).Contains(p, kCarWidth / 2 - kTouch)) {
          reportedObstacle = true;
          Add(Severity::Warning, fmt::format("/roads/{}/waypoints", r),
              fmt::format(
                  "the {} runs through obstacle /obstacles/{} at ({:.1f}, {:.1f}): its cars stop there for good", part,
                  o, p.x, p.y),
              "route the road around the obstacle, or move the obstacle");
        }
      // Has its own flag, so one road can yield both an obstacle finding and a space finding.
      for (size_t s = 0; s < _stage.spaces.size() && !reportedSpace; ++s)
        if (SpaceBox(_stage.spaces[s]).Contains(p, kCarWidth / 2 - kTouch)) {
          reportedSpace = true;
          Add(Severity::Warning, fmt::format("/roads/{}/waypoints", r),
              fmt::format("the {} runs through space {} (/spaces/{}) at ({:.1f}, {:.1f}): a car parked there stops "
                          "the queue",
                          part, Main::ToString(_stage.spaces[s].number), s, p.x, p.y),
              "end the road before the space, or move the space off the road");
        }
    }
  }

  const Main::StageDescription& _stage;
  std::vector<LintFinding> _findings;
};

}  // namespace

std::vector<LintFinding> LintStage(const Main::StageDescription& stage) { return Linter(stage).Run(); }

// Gives one line per finding, with "/" standing for the whole stage when the location is empty, as
// in "file:/spaces: error: problem (fix: advice)".
std::string ToString(const std::string& file, const LintFinding& f) {
  return fmt::format("{}:{}: {}: {} (fix: {})", file, f.location.empty() ? "/" : f.location,
                     f.severity == Severity::Error ? "error" : "warning", f.problem, f.fix);
}

}  // namespace Velmora::Tools
