// Building the lot's surroundings, roads and obstacles.
#include "game/puzzle/lot_dressing.h"

#include "game/puzzle/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace Velmora::Main {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kFrameHalfWidth = 3.5f, kFrameHalfDepth = 4.0f;

bool s_plantPieceByPiece = false;

// The corners of a rectangle of `size` at `centre`, turned by `heading` degrees about up.
std::array<Vec2, 4> Corners(Vec2 centre, Vec2 size, float heading) {
  float a = glm::radians(heading);
  Vec2 x(std::cos(a), -std::sin(a)), z(std::sin(a), std::cos(a));  // local x and z on the ground (x, z)
  Vec2 hx = x * (size.x / 2), hz = z * (size.y / 2);
  return {centre - hx - hz, centre + hx - hz, centre + hx + hz, centre - hx + hz};
}

// Separating-axis test of two turned rectangles.
bool Overlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
  for (const auto* shape : {&a, &b})
    for (int i = 0; i < 2; ++i) {
      Vec2 edge = (*shape)[i + 1] - (*shape)[i];
      Vec2 axis(-edge.y, edge.x);
      float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f;
      for (const Vec2& p : a) aMin = std::min(aMin, glm::dot(p, axis)), aMax = std::max(aMax, glm::dot(p, axis));
      for (const Vec2& p : b) bMin = std::min(bMin, glm::dot(p, axis)), bMax = std::max(bMax, glm::dot(p, axis));
      if (aMax <= bMin || bMax <= aMin) return false;
    }
  return true;
}

Vec2 Along(const SpaceDescription& space, float offset) {
  float a = glm::radians(space.heading);
  return space.position + Vec2(std::sin(a), std::cos(a)) * offset;
}

bool InFrame(Vec3 p) { return std::abs(p.x) <= kFrameHalfWidth && std::abs(p.z) <= kFrameHalfDepth; }

// A small deterministic hash of a grid cell, 0..1.
float Hash(int x, int z, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^
               static_cast<uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

std::vector<Vec3> RoadSamples(const std::vector<const engine::SmoothPath*>& roads, float step) {
  std::vector<Vec3> samples;
  for (const engine::SmoothPath* road : roads) {
    float length = road->PathLength();
    for (float at = 0; at <= length; at += step)
      samples.push_back(road->EvaluatePosition(at, engine::PathUnits::Distance));
  }
  return samples;
}

float DistanceToRoads(Vec2 p, const std::vector<Vec3>& samples) {
  float best = 1e9f;
  for (const Vec3& s : samples) best = std::min(best, glm::distance(p, Vec2(s.x, s.z)));
  return best;
}

void Tree(MeshBuilder& mesh, Vec3 at, float height, const LotLook::Lot& lot, bool light) {
  // The trunk's foot is in the grass and its top inside the crown: no caps.
  mesh.Cylinder(at + Vec3(0, height * 0.2f, 0), {0, 1, 0}, height * 0.06f, height * 0.4f, 6,
                MeshBuilder::Paint(lot.trunk), false);
  Vec4 leaves = MeshBuilder::Paint(light ? lot.leavesLight : lot.leaves);
  // Two balls of leaves, each without the faces buried in the other.
  const Vec3 crown = at + Vec3(0, height * 0.62f, 0), crownRadii(height * 0.32f, height * 0.3f, height * 0.32f);
  const Vec3 top = at + Vec3(height * 0.12f, height * 0.82f, -height * 0.05f), topRadii(height * 0.22f);
  mesh.Ball(crown, crownRadii, leaves, [&](Vec3 p) { return MeshBuilder::InsideBall(p, top, topRadii); });
  mesh.Ball(top, topRadii, leaves, [&](Vec3 p) { return MeshBuilder::InsideBall(p, crown, crownRadii); });
}

const Vec3 kHedgeRadii{0.3f, 0.22f, 0.3f};
constexpr int kLawnSegments = 9;

// What is planted round a lot, each built once at the origin (a tree one unit tall, a lawn patch
// of unit radius) and copied to where it stands.
enum class PlantKind { Lawn, Bush, Tree, LightTree };
// A piece planted at `at`, stretched by `scale` (a tree's height, a lawn patch's radii).
struct Plant {
  PlantKind kind;
  Vec3 at, scale;
};

struct Planting {
  engine::MeshData tree, lightTree, bush, lawn;
  Vec4 trunk, leaves, leavesLight, hedge, grassDark;  // the colours it was built in

  const engine::MeshData& Piece(PlantKind kind) const {
    switch (kind) {
      case PlantKind::Lawn:
        return lawn;
      case PlantKind::Bush:
        return bush;
      case PlantKind::Tree:
        return tree;
      case PlantKind::LightTree:
        return lightTree;
    }
    return tree;
  }
  bool BuiltFor(const LotLook::Lot& lot) const {
    return trunk == lot.trunk && leaves == lot.leaves && leavesLight == lot.leavesLight && hedge == lot.hedge &&
           grassDark == lot.grassDark;
  }
  static const Planting& For(const LotLook::Lot& lot) {
    static std::mutex guard;
    static std::unique_ptr<Planting> built;
    std::lock_guard lock(guard);
    if (!built || !built->BuiltFor(lot)) {
      auto p = std::make_unique<Planting>();
      p->trunk = lot.trunk, p->leaves = lot.leaves, p->leavesLight = lot.leavesLight, p->hedge = lot.hedge,
      p->grassDark = lot.grassDark;
      MeshBuilder tree, lightTree, bush, lawn;
      Tree(tree, Vec3(0), 1, lot, false);
      Tree(lightTree, Vec3(0), 1, lot, true);
      bush.Ball(Vec3(0), kHedgeRadii, MeshBuilder::Paint(lot.hedge));
      lawn.SoftDisc(Vec3(0), {1, 1}, 1, kLawnSegments, MeshBuilder::Paint(lot.grassDark));
      p->tree = tree.Mesh(), p->lightTree = lightTree.Mesh(), p->bush = bush.Mesh(), p->lawn = lawn.Mesh();
      built = std::move(p);
    }
    return *built;
  }
};

// Where a piece stands along a curve that walks the ground in ever larger squares of 2.6 units
// (a Morton order): pieces near each other on the ground come near each other in the mesh.
uint32_t GroundOrder(Vec3 at) {
  auto cell = [](float v) { return static_cast<uint32_t>(std::clamp((v + 40.0f) / 2.6f, 0.0f, 1023.0f)); };
  uint32_t x = cell(at.x), z = cell(at.z), order = 0;
  for (int bit = 0; bit < 10; ++bit) order |= ((x >> bit) & 1u) << (2 * bit) | ((z >> bit) & 1u) << (2 * bit + 1);
  return order;
}

bool SameObstacleColors(const LotLook::Lot& a, const LotLook::Lot& b) {
  return a.planterStone == b.planterStone && a.hedge == b.hedge && a.hedgeTop == b.hedgeTop && a.cone == b.cone &&
         a.coneStripe == b.coneStripe && a.block == b.block;
}

}  // namespace

void SetLotPlantedPieceByPiece(bool pieceByPiece) { s_plantPieceByPiece = pieceByPiece; }

LotArea LotArea::Of(const StageDescription& stage) {
  Vec2 lo(1e9f), hi(-1e9f);
  auto add = [&](Vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  for (const SpaceDescription& s : stage.spaces)
    for (Vec2 c : Corners(s.position, kBaySize, s.heading)) add(c);
  for (const ObstacleDescription& o : stage.obstacles)
    for (Vec2 c : Corners(o.position, o.size, o.heading)) add(c);
  for (const RoadDescription& r : stage.roads)
    if (!r.points.empty() && InFrame(r.points.back())) add({r.points.back().x, r.points.back().z});
  if (lo.x > hi.x) lo = hi = Vec2(0);
  const Vec2 margin(0.45f), frame(kFrameHalfWidth + 0.3f, kFrameHalfDepth + 0.3f);
  return {glm::max(lo - margin, -frame), glm::min(hi + margin, frame)};
}

float BayNumberOffset(const StageDescription& stage, size_t index) {
  const SpaceDescription& space = stage.spaces[index];
  const float gap = kBaySize.y / 2 + kBayNumberSize.y / 2 + 0.06f;
  for (float offset : {-gap, gap}) {
    auto spot = Corners(Along(space, offset), kBayNumberSize, space.heading);
    bool covered = false;
    for (size_t i = 0; i < stage.spaces.size() && !covered; ++i)
      covered = i != index && Overlap(spot, Corners(stage.spaces[i].position, kBaySize, stage.spaces[i].heading));
    for (const ObstacleDescription& o : stage.obstacles)
      covered = covered || Overlap(spot, Corners(o.position, o.size, o.heading));
    if (!covered) return offset;
  }
  // Boxed in on both ends: the closed end of its own bay, where only its own car can stand.
  return kBaySize.y / 2 - kBayNumberSize.y / 2 - 0.04f;
}

std::vector<Vec3> LotRoadSamples(const std::vector<const engine::SmoothPath*>& roads) {
  return RoadSamples(roads, 0.2f);
}

std::shared_ptr<engine::MeshData> LotSurroundingsMesh(const StageDescription& stage,
                                                      const std::vector<const engine::SmoothPath*>& roads,
                                                      const LotLook& look) {
  return LotSurroundingsMesh(stage, LotRoadSamples(roads), look);
}

std::shared_ptr<engine::MeshData> LotSurroundingsMesh(const StageDescription& stage, const std::vector<Vec3>& samples,
                                                      const LotLook& look) {
  const LotLook::Lot& lot = look.lot;
  const LotArea area = LotArea::Of(stage);
  MeshBuilder mesh;

  // Asphalt, a hair under the markings.
  mesh.Polygon({{area.min.x, -0.004f, area.min.y},
                {area.min.x, -0.004f, area.max.y},
                {area.max.x, -0.004f, area.max.y},
                {area.max.x, -0.004f, area.min.y}},
               MeshBuilder::Paint(lot.asphalt), false, {0, 1, 0});

  // Kerbs round it, in short stones, left out where a road runs across.
  const Vec4 kerb = MeshBuilder::Paint(lot.kerb);
  const float stone = 0.4f;
  auto kerbRun = [&](Vec2 from, Vec2 to) {
    float length = glm::distance(from, to);
    int count = std::max(1, static_cast<int>(std::round(length / stone)));
    Vec2 step = (to - from) / static_cast<float>(count);
    bool alongX = std::abs(step.x) > std::abs(step.y);
    for (int i = 0; i < count; ++i) {
      Vec2 c = from + step * (static_cast<float>(i) + 0.5f);
      if (DistanceToRoads(c, samples) < 0.8f) continue;
      Vec3 size = alongX ? Vec3(std::abs(step.x) - 0.02f, 0.08f, 0.14f) : Vec3(0.14f, 0.08f, std::abs(step.y) - 0.02f);
      mesh.Box({c.x, 0.03f, c.y}, size, kerb, false);
    }
  };
  kerbRun({area.min.x, area.min.y}, {area.max.x, area.min.y});
  kerbRun({area.min.x, area.max.y}, {area.max.x, area.max.y});
  kerbRun({area.min.x, area.min.y}, {area.min.x, area.max.y});
  kerbRun({area.max.x, area.min.y}, {area.max.x, area.max.y});

  // Round the lot: lawn patches of a darker green, and trees and bushes, kept off the roads and
  // low in front of the lot (towards the camera), where a tall tree would hide the cars.
  std::vector<Plant> plants;
  for (int gx = -8; gx <= 8; ++gx)
    for (int gz = -11; gz <= 12; ++gz) {
      Vec2 p(static_cast<float>(gx) * 1.3f + (Hash(gx, gz, 1) - 0.5f) * 0.9f,
             static_cast<float>(gz) * 1.3f + (Hash(gx, gz, 2) - 0.5f) * 0.9f);
      float outside = std::max({area.min.x - p.x, p.x - area.max.x, area.min.y - p.y, p.y - area.max.y});
      if (outside < 0.5f || DistanceToRoads(p, samples) < 1.0f) continue;
      float roll = Hash(gx, gz, 3);
      if (roll < 0.3f) {
        Vec2 r(0.5f + Hash(gx, gz, 4) * 0.6f, 0.4f + Hash(gx, gz, 5) * 0.5f);
        plants.push_back({PlantKind::Lawn, {p.x, -0.02f, p.y}, {r.x, 1, r.y}});
        continue;
      }
      bool inFront = p.y < area.min.y;
      if (inFront && outside < 2.2f) {
        if (roll < 0.55f) plants.push_back({PlantKind::Bush, {p.x, 0.12f, p.y}, Vec3(1)});
        continue;
      }
      if (roll < 0.75f)
        plants.push_back(
            {roll < 0.6f ? PlantKind::LightTree : PlantKind::Tree, {p.x, 0, p.y}, Vec3(1.1f + Hash(gx, gz, 6) * 0.8f)});
    }
  // Planted patch by patch rather than in strips across the whole lot: the renderer leaves out
  // the runs of a big mesh that land off the screen, and most of these stand off it.
  std::stable_sort(plants.begin(), plants.end(),
                   [](const Plant& a, const Plant& b) { return GroundOrder(a.at) < GroundOrder(b.at); });
  if (s_plantPieceByPiece) {
    for (const Plant& plant : plants) {
      switch (plant.kind) {
        case PlantKind::Lawn:
          mesh.SoftDisc(plant.at, {plant.scale.x, plant.scale.z}, 1, kLawnSegments, MeshBuilder::Paint(lot.grassDark));
          break;
        case PlantKind::Bush:
          mesh.Ball(plant.at, kHedgeRadii, MeshBuilder::Paint(lot.hedge));
          break;
        case PlantKind::Tree:
        case PlantKind::LightTree:
          Tree(mesh, plant.at, plant.scale.x, lot, plant.kind == PlantKind::LightTree);
          break;
      }
    }
    return mesh.Build();
  }
  const Planting& planting = Planting::For(lot);
  size_t vertices = 0, triangles = 0;
  for (const Plant& plant : plants) {
    vertices += planting.Piece(plant.kind).vertices.size();
    triangles += planting.Piece(plant.kind).indices.size() / 3;
  }
  mesh.Reserve(vertices, triangles);
  for (const Plant& plant : plants) mesh.Append(planting.Piece(plant.kind), plant.at, plant.scale);
  return std::move(mesh).Build();
}

std::shared_ptr<engine::MeshData> GroundMesh(const LotArea& area, float halfSize) {
  auto mesh = std::make_shared<engine::MeshData>();
  auto vertex = [&](float x, float z) {
    mesh->vertices.push_back({{x, 0, z}, {0, 1, 0}, {0, 0}, MeshBuilder::kMaterial, 1});
  };
  // The asphalt lies 0.026 over the grass: from a camera higher than a quarter of its distance
  // across, a point of the hole seen past the asphalt's edge is 0.1 in from it.
  const float inset = 0.1f;
  const Vec2 lo = area.min + inset, hi = area.max - inset;
  if (lo.x >= hi.x || lo.y >= hi.y) {
    for (auto [x, z] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}})
      vertex(x * halfSize, z * halfSize);
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
  }
  // A frame of four pieces, each from an outer edge to the hole's edge, sharing their corners so
  // no pixel falls between two of them. Counter-clockwise seen from above.
  const Vec2 outer[4] = {{-halfSize, -halfSize}, {-halfSize, halfSize}, {halfSize, halfSize}, {halfSize, -halfSize}};
  const Vec2 inner[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t j = (i + 1) % 4, first = 4 * i;
    vertex(outer[i].x, outer[i].y);
    vertex(outer[j].x, outer[j].y);
    vertex(inner[j].x, inner[j].y);
    vertex(inner[i].x, inner[i].y);
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(first + k);
  }
  return mesh;
}

std::shared_ptr<engine::MeshData> RoadSurfaceMesh(const engine::SmoothPath& path, bool ramp, const LotLook& look) {
  const LotLook::Lot& lot = look.lot;
  MeshBuilder mesh;
  const float length = path.PathLength();
  const int steps = std::max(2, static_cast<int>(std::ceil(length / 0.12f)));
  struct Frame {
    Vec3 p, right, up, forward;
  };
  std::vector<Frame> frames;
  for (int i = 0; i <= steps; ++i) {
    float at = length * static_cast<float>(i) / static_cast<float>(steps);
    engine::Quat q = path.EvaluateOrientation(at, engine::PathUnits::Distance);
    frames.push_back({path.EvaluatePosition(at, engine::PathUnits::Distance), q * engine::kRight, q * engine::kUp,
                      q * engine::kForward});
  }
  const float half = 0.6f;  // half the road's width
  // A band from `from` to `to` across the road (in units of the half width), `lift` over the
  // surface, facing the driving side.
  auto band = [&](float from, float to, float lift, Vec4 paint) {
    uint32_t previous[2] = {0, 0};
    for (size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i];
      Vec3 base = f.p + f.up * lift;
      uint32_t a = mesh.Vertex(base + f.right * (from * half), f.up, paint);
      uint32_t b = mesh.Vertex(base + f.right * (to * half), f.up, paint);
      if (i > 0) {
        // Counter-clockwise seen from the side the normal points to.
        mesh.Triangle(previous[0], a, b);
        mesh.Triangle(previous[0], b, previous[1]);
      }
      previous[0] = a;
      previous[1] = b;
    }
  };
  band(-1, 1, -0.012f, MeshBuilder::Paint(lot.road));
  band(-0.93f, -0.86f, -0.008f, MeshBuilder::Paint(lot.roadEdge));
  band(0.86f, 0.93f, -0.008f, MeshBuilder::Paint(lot.roadEdge));
  if (!ramp) return std::move(mesh).Build();

  // The ramp in blocks along its length: kerbed walls striped like a race track's, with a cap so
  // they outline the ramp from above, and a deck of bare concrete in two tones, so the top of a
  // loop seen from above reads as a curved deck over the lot rather than a dark drum. The deck is
  // thick enough to hide the ends of a straight car riding the inside of the loop, which stand
  // out past the curve.
  const float blockLength = 0.36f, deck = 0.32f;
  const Vec4 concrete = MeshBuilder::Paint(lot.rampUnderside),
             rib = MeshBuilder::Paint(Vec4(Vec3(lot.rampUnderside) * 0.86f, 1));
  for (size_t i = 1; i < frames.size(); ++i) {
    const Frame &a = frames[i - 1], &b = frames[i];
    const bool stripe = static_cast<int>(length * static_cast<float>(i) / static_cast<float>(steps) / blockLength) % 2;
    // Out to the walls' outer faces.
    auto under = [&](const Frame& f, float across) { return f.p + f.right * (across * 0.7f) - f.up * deck; };
    mesh.Polygon({under(a, -1), under(b, -1), under(b, 1), under(a, 1)}, stripe ? rib : concrete, false, -a.up);
    const Vec4 paint = MeshBuilder::Paint(stripe ? lot.railStripe : lot.rail);
    for (float edge : {-1.0f, 1.0f}) {
      auto point = [&](const Frame& f, float across, float height) {
        return f.p + f.right * (edge * across) + f.up * (height - 0.012f);
      };
      const float inner = 0.62f, outer = 0.7f, height = 0.2f;
      mesh.Polygon({point(a, inner, 0), point(b, inner, 0), point(b, inner, height), point(a, inner, height)}, paint,
                   false, -a.right * edge);
      mesh.Polygon({point(a, outer, -deck), point(b, outer, -deck), point(b, outer, height), point(a, outer, height)},
                   paint, false, a.right * edge);
      mesh.Polygon({point(a, inner, height), point(b, inner, height), point(b, outer, height), point(a, outer, height)},
                   paint, false, a.up);
    }
  }
  // Chevrons painted on the deck, pointing the way the cars go.
  const Vec4 arrow = MeshBuilder::Paint(lot.roadEdge);
  for (float at = 0.8f; at < length - 0.5f; at += 1.2f) {
    const Frame& f = frames[static_cast<size_t>(std::lround(at / length * static_cast<float>(steps)))];
    const Vec3 lift = f.up * -0.006f, tip = f.p + f.forward * 0.16f + lift;
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 end = f.p + f.right * (side * 0.32f) - f.forward * 0.12f + lift, thick = f.forward * 0.11f;
      mesh.Polygon({end - thick, tip - thick, tip, end}, arrow, false, f.up);
    }
  }
  return mesh.Build();
}

std::shared_ptr<engine::MeshData> ObstacleMesh(const std::string& kind, Vec3 size, const LotLook& look) {
  const LotLook::Lot& lot = look.lot;
  // A lot's planters and blocks mostly come in a few sizes: those alike share one mesh, built and
  // uploaded once, for as long as any of them stands.
  static std::mutex guard;
  static std::map<std::tuple<std::string, int, int, int>, std::pair<std::weak_ptr<engine::MeshData>, LotLook::Lot>>
      shared;
  auto hundredths = [](float v) { return static_cast<int>(std::lround(v * 100)); };
  const auto key = std::make_tuple(kind, hundredths(size.x), hundredths(size.y), hundredths(size.z));
  std::lock_guard lock(guard);
  auto& [alike, builtFor] = shared[key];
  if (auto mesh = alike.lock(); mesh && SameObstacleColors(builtFor, lot)) return mesh;
  MeshBuilder mesh;
  if (kind == "planter") {
    // A stone trough with a clipped hedge in it and tufts along its top.
    // Faces turned to the ground are never seen from above the lot: boxes standing on something
    // have no bottom.
    mesh.Box({0, size.y * 0.2f, 0}, {size.x, size.y * 0.4f, size.z}, MeshBuilder::Paint(lot.planterStone), false);
    Vec3 hedge(size.x * 0.86f, size.y * 0.55f, size.z * 0.86f);
    const Vec3 hedgeCenter(0, size.y * 0.4f + hedge.y / 2, 0);
    mesh.Box(hedgeCenter, hedge, MeshBuilder::Paint(lot.hedge), false);
    // The tufts' lower halves sink into the hedge.
    auto inHedge = [&](Vec3 p) { return glm::all(glm::lessThan(glm::abs(p - hedgeCenter), hedge * 0.5f)); };
    bool alongZ = size.z >= size.x;
    float run = alongZ ? hedge.z : hedge.x, across = alongZ ? hedge.x : hedge.z;
    float tuft = std::clamp(across * 0.9f, 0.14f, 0.5f);
    int count = std::max(1, static_cast<int>(run / (tuft * 0.85f)));
    for (int i = 0; i < count; ++i) {
      float at = -run / 2 + run * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      Vec3 c = alongZ ? Vec3(0, size.y * 0.95f, at) : Vec3(at, size.y * 0.95f, 0);
      mesh.Ball(c, {tuft / 2, std::min(tuft / 2, size.y * 0.3f), tuft / 2},
                MeshBuilder::Paint(i % 2 ? lot.hedgeTop : lot.hedge), inHedge);
    }
  } else if (kind == "cone") {
    float r = std::min(size.x, size.z) / 2;
    mesh.Box({0, 0.03f, 0}, {size.x, 0.06f, size.z}, MeshBuilder::Paint(lot.cone), false);
    mesh.Cone({0, 0.06f, 0}, r * 0.75f, size.y - 0.06f, 10, MeshBuilder::Paint(lot.cone));
    mesh.Cylinder({0, size.y * 0.55f, 0}, {0, 1, 0}, r * 0.75f * 0.5f + 0.01f, size.y * 0.12f, 10,
                  MeshBuilder::Paint(lot.coneStripe));
  } else {
    // A concrete block with a darker foot.
    mesh.Box({0, size.y * 0.06f, 0}, {size.x, size.y * 0.12f, size.z}, MeshBuilder::Paint(lot.block * 0.8f), false);
    mesh.Box({0, size.y * 0.56f, 0}, {size.x * 0.94f, size.y * 0.88f, size.z * 0.94f}, MeshBuilder::Paint(lot.block),
             false);
  }
  mesh.NormalizeTo({std::max(size.x, 1e-3f), std::max(size.y, 1e-3f), std::max(size.z, 1e-3f)});
  auto built = std::move(mesh).Build();
  alike = built;
  builtFor = lot;
  return built;
}

}  // namespace Velmora::Main
