// The layout pieces and how a seed puts them together. The measures are those of the
// hand-made levels (a bay 1.3 wide between thin dividers, a deep column 1.9 between planter
// walls, roads ending just inside the lot), so every generated lot reads like them.
#include "tools/level_gen/lot_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace Velmora::Tools {

uint64_t SeededRandom::Next() {
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int SeededRandom::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

uint64_t SeedOfDate(int year, int month, int day) {
  return static_cast<uint64_t>(year) * 10000 + static_cast<uint64_t>(month) * 100 + static_cast<uint64_t>(day);
}

namespace {

using Json = nlohmann::ordered_json;

// How far the bottom road's end must lie to the side of a column's centre to leave its mouth open
// for the other cars (a road a little to the side of it makes some of the hardest lots).
constexpr double kMouthClearance = 0.2;

double Round(double v) { return std::round(v * 100) / 100; }

struct Space {
  std::string number;
  double x, z, heading = 0;
};

struct Lot {
  std::vector<Space> spaces;
  Json obstacles = Json::array();
  double bottomAt[2] = {9, 9};  // lowest wall or bay of the top pieces over the left and right edge
  std::vector<std::pair<double, double>> deepBelow;  // x ranges of the columns that reach down to the roads
  std::vector<int> frontBays;  // spaces in front of another of their column (they block its back bays)
  std::vector<double> columnMouths;  // x of the columns two or three deep, whose only way in is from below
  std::vector<std::string> parts;

  void Obstacle(double x, double z, double w, double d, double height, const char* look) {
    obstacles.push_back(
        {{"position", {Round(x), Round(z)}}, {"size", {Round(w), Round(d)}}, {"height", height}, {"look", look}});
  }
  void Reaches(double left, double right, double bottom) {
    if (left < -1.5) bottomAt[0] = std::min(bottomAt[0], bottom);
    if (right > 1.5) bottomAt[1] = std::min(bottomAt[1], bottom);
  }
};

enum class Piece { Deep1, Deep2, Deep3, Row1, Row2, Row3, Block, Lane };

double WidthOf(Piece p) {
  switch (p) {
    case Piece::Deep1:
    case Piece::Deep2:
    case Piece::Deep3:
      return 2.3;
    case Piece::Row1:
      return 1.44;
    case Piece::Row2:
      return 2.74;
    case Piece::Row3:
      return 4.04;
    case Piece::Block:
      return 1.2;
    case Piece::Lane:
      return 1.48;
  }
  return 0;
}

// A column of bays one behind the other between planter walls: the back bay is reached only
// through the front ones. The first three-deep column put its back bay under the top wall, so the
// lint refused every lot with one and the draw went on; plain lots keep drawing it (their seeds still
// name the lots made with it), trapping lots get the column that fits (`fitted`).
void AddDeepColumn(Lot& lot, double left, int depth, char letter, bool fitted) {
  double cx = left + 1.15;
  std::vector<double> zs = depth == 1   ? std::vector<double>{2.5}
                           : depth == 2 ? std::vector<double>{2.5, 0.3}
                           : fitted     ? std::vector<double>{2.65, 0.6, -1.45}
                                        : std::vector<double>{2.8, 0.7, -1.4};
  double top = depth == 3 ? 3.8 : 3.7, bottom = zs.back() - 1.0;
  for (size_t i = 0; i < zs.size(); ++i) {
    if (i > 0) lot.frontBays.push_back(static_cast<int>(lot.spaces.size()));
    lot.spaces.push_back({fmt::format("{}{}", letter, i + 1), Round(cx), zs[i]});
  }
  for (double side : {-0.95, 0.95}) lot.Obstacle(cx + side, (top + bottom) / 2, 0.4, top - bottom, 0.6, "planter");
  lot.Obstacle(cx, top + 0.05, 2.3, 0.3, 0.6, "planter");
  lot.Reaches(left, left + 2.3, bottom);
  if (depth == 3) lot.deepBelow.emplace_back(left, left + 2.3);
  if (depth >= 2) lot.columnMouths.push_back(cx);
  lot.parts.push_back(fmt::format("a column {} deep", depth));
}

// Bays side by side between thin dividers, all open to the lot.
void AddRow(Lot& lot, double left, int bays, char letter) {
  double first = left + 0.07;
  for (int i = 0; i <= bays; ++i) lot.Obstacle(first + 1.3 * i, 2.3, 0.14, 2.4, 0.3, "planter");
  for (int i = 0; i < bays; ++i)
    lot.spaces.push_back({fmt::format("{}{}", letter, i + 1), Round(first + 0.65 + 1.3 * i), 2.5});
  lot.Obstacle(first + 0.65 * bays, 3.7, 1.3 * bays + 0.2, 0.3, 0.4, "planter");
  lot.Reaches(left, left + WidthOf(Piece::Row1) + 1.3 * (bays - 1), 1.1);
  lot.parts.push_back(fmt::format("a row of {}", bays));
}

// Bays along a side of the lot, facing across it, one above the other.
void AddSideBays(Lot& lot, int side, char letter) {
  double x = side * 2.5, divider = side * 2.75;
  for (double z : {0.05, -1.25, -2.55}) lot.Obstacle(divider, z, 1.6, 0.14, 0.3, "planter");
  lot.spaces.push_back({fmt::format("{}1", letter), x, -0.6, side < 0 ? 270.0 : 90.0});
  lot.spaces.push_back({fmt::format("{}2", letter), x, -1.9, side < 0 ? 270.0 : 90.0});
  lot.parts.push_back(side < 0 ? "two bays along the left side" : "two bays along the right side");
}

struct Road {
  Json waypoints;
  bool loop = false;
  int capacity = 2;
  std::vector<std::string> cars;
  const char* name;
};

// The road over the loop, as the hand-made levels have it: in over the top, down the left edge.
Json LoopWaypoints() {
  Json points = Json::array();
  points.push_back({7.5, 0, 6.1});
  points.push_back({1.0, 0, 6.1});
  const std::array<std::array<double, 4>, 8> rolled{{{-1.3, 0, 6.05, -1.3},
                                                     {-2.4, 1.1, 5.75, 15.9},
                                                     {-1.3, 2.2, 5.45, 45.4},
                                                     {-0.2, 1.1, 5.15, 74.9},
                                                     {-1.3, 0, 4.85, 96.2},
                                                     {-2.3, 0, 4.7, 100.4},
                                                     {-2.75, 0, 4.0, 100.4},
                                                     {-2.75, 0, 2.6, 100.9}}};
  for (const auto& p : rolled) points.push_back({{"position", {p[0], p[1], p[2]}}, {"roll", p[3]}});
  return points;
}

template <class T>
void Shuffle(std::vector<T>& items, SeededRandom& random) {
  for (size_t i = items.size(); i > 1; --i)
    std::swap(items[i - 1], items[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
}

}  // namespace

Json MakeLayout(SeededRandom& random, uint64_t seed, const LayoutLimits& limits) {
  Lot lot;
  bool loop = random.Chance(limits.trapping ? 35 : 20);

  // The top of the lot, left to right.
  std::vector<Piece> pieces;
  double width = 0;
  if (loop) pieces.push_back(Piece::Lane), width = WidthOf(Piece::Lane);
  // Deep columns are where detours come from: a front bay's car that arrives first has to wait
  // elsewhere. Rows of open bays give the waiting cars somewhere to go.
  const std::array<Piece, 9> choices{Piece::Deep1, Piece::Deep2, Piece::Deep2, Piece::Deep2, Piece::Deep3,
                                     Piece::Row1,  Piece::Row2,  Piece::Row3,  Piece::Block};
  // Trapping lots: two of three pieces a column two or three deep, and a few bays or a block
  // beside them for the cars that must wait.
  const std::array<Piece, 9> trapping{Piece::Deep2, Piece::Deep2, Piece::Deep3, Piece::Deep3, Piece::Deep2,
                                      Piece::Deep3, Piece::Row1,  Piece::Row2,  Piece::Block};
  const auto& pool = limits.trapping ? trapping : choices;
  for (int tries = 0; tries < 12 && width < 5.6; ++tries) {
    Piece p = pool[static_cast<size_t>(random.Below(static_cast<int>(pool.size())))];
    double w = WidthOf(p) + (pieces.empty() ? 0 : 0.2);
    bool blockAgain = p == Piece::Block && std::count(pieces.begin(), pieces.end(), Piece::Block) > 0;
    if (width + w <= 7.2 && !blockAgain) pieces.push_back(p), width += w;
  }
  double left = loop ? -3.5 : -width / 2;
  char letter = 'A';
  for (Piece p : pieces) {
    switch (p) {
      case Piece::Deep1:
        AddDeepColumn(lot, left, 1, letter++, limits.trapping);
        break;
      case Piece::Deep2:
        AddDeepColumn(lot, left, 2, letter++, limits.trapping);
        break;
      case Piece::Deep3:
        AddDeepColumn(lot, left, 3, letter++, limits.trapping);
        break;
      case Piece::Row1:
        AddRow(lot, left, 1, letter++);
        break;
      case Piece::Row2:
        AddRow(lot, left, 2, letter++);
        break;
      case Piece::Row3:
        AddRow(lot, left, 3, letter++);
        break;
      case Piece::Block:
        lot.Obstacle(left + 0.6, 2.5, 1.2, 2.4, 0.6, "planter");
        lot.parts.push_back("a planter block");
        break;
      case Piece::Lane:
        lot.parts.push_back("a lane for the loop road");
        break;
    }
    left += WidthOf(p) + 0.2;
  }

  // The roads in, and bays along a side where no side road comes in.
  std::vector<Road> roads;
  bool hopeless = false;  // a trapping lot drawn in a way that never gave a solvable order
  if (loop) roads.push_back({LoopWaypoints(), true, 4, {}, "the loop road"});
  bool sideRoad[2] = {random.Chance(35), random.Chance(45)};
  if (loop) sideRoad[0] = false;
  bool bottom = !loop || random.Chance(50);
  int sideBays = 0;  // -1 left, 1 right
  for (int s : {0, 1})
    if (!sideRoad[s] && lot.bottomAt[s] > 0.2 && sideBays == 0 && random.Chance(35)) sideBays = s == 0 ? -1 : 1;
  if (sideBays) AddSideBays(lot, sideBays, letter++);
  double sideZ = random.Chance(50) ? -2.6 : -3.1;
  if (bottom) {
    std::vector<double> lanes;
    for (double x : {-1.3, -0.65, 0.0, 0.65, 1.3}) {
      bool clear = !(sideRoad[1] && x > 0.65) && !(sideRoad[0] && x < -0.65) && !(sideBays == -1 && x < -0.65) &&
                   !(sideBays == 1 && x > 0.65);
      for (auto [l, r] : lot.deepBelow) clear &= x + 0.6 < l || x - 0.6 > r;
      if (clear) lanes.push_back(x);
    }
    if (lanes.empty()) return {};
    double x = lanes[static_cast<size_t>(random.Below(static_cast<int>(lanes.size())))];
    // A car waiting at the road's end straight below a column's mouth closes the column to every other
    // car until the road is empty: most such trapping lots had no solvable order at all.
    if (limits.trapping)
      for (double mouth : lot.columnMouths) hopeless |= std::abs(x - mouth) < kMouthClearance;
    roads.push_back({Json::array({{x, 0, -9}, {x, 0, -1.9}}), false, 3, {}, "a road from below"});
  }
  for (int s : {0, 1})
    if (sideRoad[s]) {
      double sign = s == 0 ? -1 : 1;
      roads.push_back({Json::array({{sign * 8, 0, sideZ}, {sign * 2.2, 0, sideZ}}),
                       false,
                       2,
                       {},
                       s ? "a right road" : "a left road"});
    }
  if (roads.empty()) return {};

  // Free-standing obstacles in the open part of the lot.
  if (random.Chance(30)) {
    lot.Obstacle(0, -3.3, 0.45, 0.45, 0.6, "cone");
    lot.parts.push_back("a cone");
  }
  if (random.Chance(25)) {
    double x = random.Chance(50) ? -1.6 : 1.6;
    lot.Obstacle(x, -0.9, 0.8, 0.8, 0.6, "planter");
    lot.parts.push_back("a planter in the open lot");
  }
  for (int s : {0, 1})
    if (!sideRoad[s] && sideBays != (s == 0 ? -1 : 1) && random.Chance(40))
      lot.Obstacle(s == 0 ? -2.7 : 2.7, -3.0, 1.0, 1.0, 0.6, "planter");

  int cars = static_cast<int>(lot.spaces.size());
  int capacity = 0;
  for (const Road& r : roads) capacity += r.capacity;
  if (cars < limits.minCars || cars > limits.maxCars) return {};

  // Cars already parked: a swapped pair, blockers at home, cars in another's space.
  std::vector<int> parkedAt(lot.spaces.size(), -1);    // space -> car standing there (by home space)
  std::vector<bool> placed(lot.spaces.size(), false);  // car (by home space) already placed
  const std::array<int, 10> parkedCounts{0, 1, 1, 1, 2, 2, 2, 2, 3, 3};
  const std::array<int, 10> trappingCounts{1, 2, 2, 2, 2, 3, 3, 3, 3, 4};
  const auto& counts = limits.trapping ? trappingCounts : parkedCounts;
  int parked = std::min(counts[static_cast<size_t>(random.Below(10))], cars - static_cast<int>(roads.size()));
  parked = std::max(parked, cars - capacity);
  if (parked < 0 || parked > cars - static_cast<int>(roads.size())) return {};
  // With one car left to come in, a single space is free at a time: such trapping lots never had a
  // solvable order.
  hopeless |= limits.trapping && cars - parked < 2;
  int swaps = 0, blockers = 0, strays = 0;
  if (parked >= 2 && random.Chance(limits.trapping ? 60 : 50)) {
    int a = random.Below(cars), b = random.Below(cars - 1);
    if (b >= a) ++b;
    parkedAt[static_cast<size_t>(a)] = b, parkedAt[static_cast<size_t>(b)] = a;
    placed[static_cast<size_t>(a)] = placed[static_cast<size_t>(b)] = true;
    ++swaps;
  }
  while (swaps * 2 + blockers + strays < parked) {
    std::vector<int> free;
    for (int s = 0; s < cars; ++s)
      if (parkedAt[static_cast<size_t>(s)] < 0) free.push_back(s);
    // A trapping lot parks its cars in the front bays first: whoever stands there must move out of
    // the way of the back bays' cars.
    std::vector<int> fronts;
    if (limits.trapping)
      for (int s : free)
        if (std::count(lot.frontBays.begin(), lot.frontBays.end(), s)) fronts.push_back(s);
    const std::vector<int>& from = fronts.empty() || !random.Chance(75) ? free : fronts;
    int space = from[static_cast<size_t>(random.Below(static_cast<int>(from.size())))];
    int car = space;
    if (placed[static_cast<size_t>(space)] || random.Chance(50)) {
      std::vector<int> others;
      for (int c = 0; c < cars; ++c)
        if (!placed[static_cast<size_t>(c)] && c != space) others.push_back(c);
      if (others.empty()) return {};
      car = others[static_cast<size_t>(random.Below(static_cast<int>(others.size())))];
    }
    parkedAt[static_cast<size_t>(space)] = car;
    placed[static_cast<size_t>(car)] = true;
    ++(car == space ? blockers : strays);
  }

  // The others queue in a seeded order, every road with at least one car.
  std::vector<int> queued;
  for (int c = 0; c < cars; ++c)
    if (!placed[static_cast<size_t>(c)]) queued.push_back(c);
  Shuffle(queued, random);
  size_t next = 0;
  for (Road& r : roads) r.cars.push_back(lot.spaces[static_cast<size_t>(queued[next++])].number);
  while (next < queued.size()) {
    std::vector<Road*> open;
    for (Road& r : roads)
      if (static_cast<int>(r.cars.size()) < r.capacity) open.push_back(&r);
    if (open.empty()) return {};
    open[static_cast<size_t>(random.Below(static_cast<int>(open.size())))]->cars.push_back(
        lot.spaces[static_cast<size_t>(queued[next++])].number);
  }

  // Dropped only now, once the draw has taken all its numbers: the next draw starts where it
  // always did, so the seeds of good lots still name them.
  if (hopeless) return {};

  std::string roadNames;
  for (const Road& r : roads) roadNames += (roadNames.empty() ? "" : ", ") + std::string(r.name);
  std::string parts;
  for (const std::string& p : lot.parts) parts += (parts.empty() ? "" : ", ") + p;
  Json stage;
  stage["info"] = fmt::format(
      "Made by level_gen from seed {}: {}; cars come in by {}; {} parked ({} swapped pairs, {} "
      "at home in the way, {} in another's space).",
      seed, parts, roadNames, parked, swaps, blockers, strays);
  stage["navigation"] = {{"agentRadius", 0.45}};
  Json spaces = Json::array();
  for (const Space& s : lot.spaces) {
    Json space = {{"number", s.number}, {"position", {s.x, s.z}}};
    if (s.heading != 0) space["heading"] = s.heading;
    spaces.push_back(space);
  }
  stage["spaces"] = spaces;
  Json roadsJson = Json::array();
  for (const Road& r : roads) {
    Json carsJson = Json::array();
    for (const std::string& n : r.cars) carsJson.push_back({{"number", n}});
    roadsJson.push_back({{"kind", r.loop ? "verticalLoop" : "smooth"}, {"waypoints", r.waypoints}, {"cars", carsJson}});
  }
  stage["roads"] = roadsJson;
  Json parkedJson = Json::array();
  for (int s = 0; s < cars; ++s)
    if (parkedAt[static_cast<size_t>(s)] >= 0)
      parkedJson.push_back({{"number", lot.spaces[static_cast<size_t>(parkedAt[static_cast<size_t>(s)])].number},
                            {"space", lot.spaces[static_cast<size_t>(s)].number}});
  if (!parkedJson.empty()) stage["parked"] = parkedJson;
  stage["obstacles"] = lot.obstacles;
  return stage;
}

namespace {

int Grid(float v) { return static_cast<int>(std::lround(v * 20)); }  // 5 cm

// The signature of the stage, or of its mirror image (x negated).
std::string SignatureOf(const Main::StageDescription& stage, bool mirrored) {
  float flip = mirrored ? -1.0f : 1.0f;
  auto heading = [&](float h) { return Grid(std::fmod(mirrored ? 720.0f - h : h + 360.0f, 360.0f) / 20.0f); };
  std::vector<std::tuple<int, int, int, Main::ParkingNo>> spaces;
  for (const auto& s : stage.spaces)
    spaces.emplace_back(Grid(flip * s.position.x), Grid(s.position.y), heading(s.heading), s.number);
  std::sort(spaces.begin(), spaces.end());
  std::map<Main::ParkingNo, int> home;  // a number -> the index of its space in the sorted order
  for (size_t i = 0; i < spaces.size(); ++i) home[std::get<3>(spaces[i])] = static_cast<int>(i);
  auto homeOf = [&](Main::ParkingNo n) { return home.count(n) ? home[n] : -1; };

  std::string text = "spaces";
  for (const auto& [x, z, h, n] : spaces) text += fmt::format(" {},{},{}", x, z, h);
  std::vector<std::string> obstacles;
  for (const auto& o : stage.obstacles)
    obstacles.push_back(fmt::format("{},{},{},{},{},{}", Grid(flip * o.position.x), Grid(o.position.y), Grid(o.size.x),
                                    Grid(o.size.y), heading(o.heading), o.look));
  std::sort(obstacles.begin(), obstacles.end());
  text += " obstacles";
  for (const std::string& o : obstacles) text += " " + o;
  std::vector<std::string> roads;
  for (const auto& r : stage.roads) {
    std::string road = r.kind == Main::RoadDescription::Kind::VerticalLoop ? "loop" : "smooth";
    for (const auto& p : r.points) road += fmt::format(" {},{},{}", Grid(flip * p.x), Grid(p.y), Grid(p.z));
    road += " cars";
    for (const auto& c : r.cars) road += fmt::format(" {}", homeOf(c.number));
    roads.push_back(road);
  }
  std::sort(roads.begin(), roads.end());
  for (const std::string& r : roads) text += " | " + r;
  std::vector<std::pair<int, int>> parked;
  for (const auto& p : stage.parked)
    parked.emplace_back(homeOf(p.car.number), homeOf(stage.spaces[static_cast<size_t>(p.spaceIndex)].number));
  std::sort(parked.begin(), parked.end());
  text += " | parked";
  for (auto [car, at] : parked) text += fmt::format(" {}@{}", car, at);
  return text;
}

}  // namespace

std::string PuzzleSignature(const Main::StageDescription& stage) {
  return std::min(SignatureOf(stage, false), SignatureOf(stage, true));
}

}  // namespace Velmora::Tools
