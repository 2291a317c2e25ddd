// The look of the lot and its cars: roof numbers and bay numbers read (contrast of at least
// 4.5:1), a car's home state shows in brightness as well as hue, the car colours stay apart for
// colour-blind players, the custom mesh pieces face outwards so culling keeps them, and pieces
// copied from one built once come out as if built where they stand.
#include "engine/core/world.h"
#include "engine/fx/mesh_renderer.h"
#include "game/kit/color_contrast.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/car_model.h"
#include "game/puzzle/lot_dressing.h"
#include "game/puzzle/lot_look.h"
#include "game/puzzle/mesh_builder.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

using namespace Velmora;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Colour-vision deficiency at full severity (Machado, Oliveira and Fernandes 2009), applied to
// linear RGB.
using Matrix = std::array<std::array<float, 3>, 3>;
struct Vision {
  const char* name;
  Matrix m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}}},
};

// CIE L*a*b* (D65) of an sRGB colour seen with `vision`.
Vec3 Lab(const Vec4& color, const Matrix& m) {
  float lin[3] = {ColorContrast::Linear(color.r), ColorContrast::Linear(color.g), ColorContrast::Linear(color.b)};
  float rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0f, 1.0f);
  float x = (0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2]) / 0.95047f;
  float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
  float z = (0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2]) / 1.08883f;
  auto f = [](float t) { return t > 216.0f / 24389 ? std::cbrt(t) : (24389.0f / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(LookTest, RoofPlatesBadgesAndBayNumbersRead) {
  const LotLook look = LotLook::Load();
  const CarMaterials plates = CarMaterials::Load();
  struct Case {
    const char* what;
    Vec4 text, background;
  };
  const Case cases[] = {
      {"number on a waiting car's plate", look.cars.plateTextWaiting, plates[CarMaterials::PendingIndex].color},
      {"number on a home car's plate", look.cars.plateTextHome, plates[CarMaterials::AchievedIndex].color},
      {"check mark on its white badge", look.cars.plateTextWaiting, Vec4(1)},
      {"bay number on asphalt", look.lot.paint, look.lot.asphalt},
  };
  for (const Case& c : cases) EXPECT_GE(ColorContrast::Ratio(c.text, c.background), 4.5f) << c.what;
  // Home or not shows without hue: a light plate against a dark one (greyscale tells them apart).
  EXPECT_GE(ColorContrast::Ratio(plates[0].color, plates[1].color), 3.0f);
}

// Every pair of car colours, and each against the asphalt it stands on, stays at least this far
// apart (CIE76 distance) in normal vision and under each simulated deficiency. About 2.3 is a
// just noticeable difference side by side and around 10 reads as another colour at a glance;
// cars are small and seen apart on a phone, so we ask for twice that.
constexpr float kMinimumDistance = 20;

TEST(LookTest, CarColoursStayApartForColourBlindPlayers) {
  const LotLook look = LotLook::Load();
  std::vector<std::pair<std::string, Vec4>> colors;
  for (size_t i = 0; i < look.cars.colors.size(); ++i)
    colors.push_back({std::string("row ") + char('A' + i), look.cars.colors[i]});
  colors.push_back({"asphalt", look.lot.asphalt});
  ASSERT_GE(look.cars.colors.size(), 6u) << "a colour for each number row A to F";
  for (const Vision& vision : kVisions)
    for (size_t i = 0; i < colors.size(); ++i)
      for (size_t j = i + 1; j < colors.size(); ++j)
        EXPECT_GE(glm::distance(Lab(colors[i].second, vision.m), Lab(colors[j].second, vision.m)), kMinimumDistance)
            << colors[i].first << " and " << colors[j].first << " in " << vision.name;
}

TEST(LookTest, TheSimulationTellsAKnownConfusionPair) {
  // Red and green that every deuteranope mixes up: the measure must see them close.
  const Vec4 red(0.8f, 0.3f, 0.2f, 1), green(0.45f, 0.5f, 0.15f, 1);
  EXPECT_GT(glm::distance(Lab(red, kVisions[0].m), Lab(green, kVisions[0].m)), kMinimumDistance);
  EXPECT_LT(glm::distance(Lab(red, kVisions[2].m), Lab(green, kVisions[2].m)), kMinimumDistance);
}

// Each closed piece on its own: every triangle faces away from the piece's middle.
TEST(LookTest, MeshPiecesFaceOutwards) {
  using Velmora::Main::MeshBuilder;
  const Vec4 paint = MeshBuilder::kMaterial;
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> build;
  };
  const Case cases[] = {
      {"box",
       [&](MeshBuilder& b) {
         b.Box({1, 2, 3}, {1, 0.5f, 2}, paint);
       }},
      {"prism",
       [&](MeshBuilder& b) {
         b.Prism({{-1, 0}, {1, 0}, {1, 0.3f}, {0.6f, 0.5f}, {-0.8f, 0.5f}, {-1, 0.4f}}, 0.45f, paint, 0.1f);
       }},
      {"cylinder",
       [&](MeshBuilder& b) {
         b.Cylinder({0, 0.2f, 0}, {1, 0, 0}, 0.2f, 0.15f, 10, paint);
       }},
      {"cone",
       [&](MeshBuilder& b) {
         b.Cone({0, 0, 0}, 0.3f, 0.6f, 10, paint);
       }},
      {"ball",
       [&](MeshBuilder& b) {
         b.Ball({0, 1, 0}, {0.4f, 0.3f, 0.4f}, paint);
       }},
  };
  for (const Case& c : cases) {
    MeshBuilder builder;
    c.build(builder);
    const engine::MeshData& mesh = builder.Mesh();
    ASSERT_FALSE(mesh.indices.empty()) << c.name;
    Vec3 middle(0);
    for (const engine::MeshVertex& v : mesh.vertices) middle += v.position / static_cast<float>(mesh.vertices.size());
    int inward = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
           d = mesh.vertices[mesh.indices[i + 2]].position;
      Vec3 face = glm::cross(b - a, d - a);
      if (glm::dot(face, (a + b + d) / 3.0f - middle) <= 0) ++inward;
      EXPECT_GT(glm::dot(face, mesh.vertices[mesh.indices[i]].normal), 0) << c.name << ": normal against the winding";
    }
    EXPECT_EQ(inward, 0) << c.name;
  }
}

TEST(LookTest, EveryBodyStyleGivesACarWithItsLengthAndARoofForThePlate) {
  const LotLook look = LotLook::Load();
  for (float length : {1.4f, 1.6f, 2.0f, 2.4f}) {
    const Velmora::Main::CarModel& model = Velmora::Main::CarModelFor(look, length);
    EXPECT_NEAR(model.size.z, length, 0.1f) << length;
    EXPECT_GT(model.roofSize.x, 0.45f) << "a plate wide enough for a number, length " << length;
    EXPECT_GT(model.roofSize.y, 0.3f) << length;
    EXPECT_EQ(&Velmora::Main::CarModelFor(look, length), &model) << "built once per length";
  }
  EXPECT_NE(look.BodyFor(1.5f).name, look.BodyFor(2.4f).name) << "short and long cars differ in style";
}

void ExpectSameMesh(const engine::MeshData& got, const engine::MeshData& want, const std::string& what) {
  ASSERT_EQ(got.vertices.size(), want.vertices.size()) << what;
  ASSERT_EQ(got.indices, want.indices) << what;
  for (size_t i = 0; i < got.vertices.size(); ++i) {
    const engine::MeshVertex &g = got.vertices[i], &w = want.vertices[i];
    ASSERT_LT(glm::distance(g.position, w.position), 1e-4f) << what << ", vertex " << i;
    ASSERT_LT(glm::distance(g.normal, w.normal), 1e-4f) << what << ", normal " << i;
    ASSERT_EQ(g.uv, Vec2(g.position.x, g.position.z)) << what << ", vertex " << i;
    ASSERT_EQ(g.paint, w.paint) << what << ", vertex " << i;
    ASSERT_EQ(g.opacity, w.opacity) << what << ", vertex " << i;
  }
}

TEST(LookTest, PiecesCopiedFromOneBuiltOnceMatchPiecesBuiltWhereTheyStand) {
  using Velmora::Main::MeshBuilder;
  const Vec4 paint = MeshBuilder::Paint({0.2f, 0.6f, 0.3f, 1});
  MeshBuilder unit;
  unit.Ball(Vec3(0), Vec3(1), paint);
  // Stretched unevenly, the faces turn: the copy's normals must turn with them.
  for (Vec3 radii : {Vec3(0.4f), Vec3(0.3f, 0.22f, 0.3f), Vec3(2, 0.5f, 1)}) {
    MeshBuilder copied, built;
    copied.Append(unit.Mesh(), {1, 2, -3}, radii);
    built.Ball({1, 2, -3}, radii, paint);
    ExpectSameMesh(copied.Mesh(), built.Mesh(), "ball " + std::to_string(radii.x) + "," + std::to_string(radii.y));
  }

  // A whole lot's planting, both ways.
  const Velmora::LotLook look = Velmora::LotLook::Load();
  const auto stage = Velmora::Main::StageDescription::Load(engine::AssetsFolder() / "levels" / "level_09.json");
  Velmora::Main::SetLotPlantedPieceByPiece(true);
  const std::vector<engine::Vec3> noRoads;
  const auto anew = Velmora::Main::LotSurroundingsMesh(stage, noRoads, look);
  Velmora::Main::SetLotPlantedPieceByPiece(false);
  const auto copied = Velmora::Main::LotSurroundingsMesh(stage, noRoads, look);
  EXPECT_GT(copied->indices.size(), 3000u) << "trees and bushes round the lot";
  ExpectSameMesh(*copied, *anew, "the lot's surroundings");
}

TEST(LookTest, ABallsInsideTestStaysWithinItsFlatFaces) {
  // Faces buried in a ball are left out by this test: a point it calls inside must be behind the
  // ball's drawn faces, or leaving them out would open a hole.
  using Velmora::Main::MeshBuilder;
  const Vec3 center(0.5f, 1, -2), radii(0.3f, 0.22f, 0.45f);
  MeshBuilder ball;
  ball.Ball(center, radii, MeshBuilder::kMaterial);
  const engine::MeshData& mesh = ball.Mesh();
  int nearlyInside = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
               c = mesh.vertices[mesh.indices[i + 2]].position;
    const Vec3 middle = (a + b + c) / 3.0f;
    for (Vec3 p : {a, b, c, (a + b) / 2.0f, (b + c) / 2.0f, (c + a) / 2.0f, middle})
      EXPECT_FALSE(MeshBuilder::InsideBall(p, center, radii)) << "face " << i / 3;
    // And it is not needlessly timid: a little way in from the nearest faces counts as inside.
    if (MeshBuilder::InsideBall(center + (middle - center) * 0.97f, center, radii)) ++nearlyInside;
  }
  EXPECT_GT(nearlyInside, 0);
}

TEST(LookTest, ObstaclesOfOneKindAndSizeShareAMesh) {
  using Velmora::Main::ObstacleMesh;
  Velmora::LotLook look = Velmora::LotLook::Load();
  auto planter = ObstacleMesh("planter", {0.8f, 0.5f, 2}, look);
  EXPECT_EQ(ObstacleMesh("planter", {0.8f, 0.5f, 2}, look), planter);
  EXPECT_NE(ObstacleMesh("planter", {0.8f, 0.5f, 3}, look), planter) << "another size";
  EXPECT_NE(ObstacleMesh("block", {0.8f, 0.5f, 2}, look), planter) << "another kind";
  look.lot.hedge = {1, 0, 1, 1};
  auto repainted = ObstacleMesh("planter", {0.8f, 0.5f, 2}, look);
  EXPECT_NE(repainted, planter) << "another colour";
  bool hedgePainted = false;
  for (const engine::MeshVertex& v : repainted->vertices) hedgePainted = hedgePainted || v.paint == look.lot.hedge;
  EXPECT_TRUE(hedgePainted);
}

TEST(LookTest, ALotStandingTwiceSharesItsSurroundingsMadeWhenFirstDrawn) {
  const auto stage = Velmora::Main::MakeStageTemplate(
      Velmora::Main::StageDescription::Load(engine::AssetsFolder() / "levels" / "level_02.json"));
  auto surroundings = [](engine::SceneObject& lot) -> std::shared_ptr<engine::MeshData> {
    for (auto* renderer : lot.GetComponentsInChildren<engine::MeshRenderer>(true))
      if (renderer->GetSceneObject().Name() == "Surroundings") return renderer->CustomMesh();
    return nullptr;
  };
  std::weak_ptr<engine::MeshData> shared;
  std::vector<uint32_t> indices;
  {
    engine::World world;
    engine::SceneObject& lot = world.Instantiate(*stage);
    for (auto* renderer : lot.GetComponentsInChildren<engine::MeshRenderer>(true)) {
      if (renderer->GetSceneObject().Name() == "Surroundings") {
        EXPECT_FALSE(renderer->customMesh) << "built before anything asked to draw it";
      }
    }
    const auto mesh = surroundings(lot);
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->indices.size(), 3000u);
    EXPECT_EQ(surroundings(world.Instantiate(*stage)), mesh) << "built once while the first stands";
    shared = mesh;
    indices = mesh->indices;
  }
  EXPECT_TRUE(shared.expired()) << "kept by nothing once both are gone";
  engine::World world;
  EXPECT_EQ(surroundings(world.Instantiate(*stage))->indices, indices) << "built again, the same";
}

TEST(LookTest, ALotBuiltWithoutItsDressingHasEveryObjectAndComponentAndEmptyDressingMeshes) {
  const auto stage = Velmora::Main::MakeStageTemplate(
      Velmora::Main::StageDescription::Load(engine::AssetsFolder() / "levels" / "level_10.json"));
  // Every object by name with its components, and the dressing pieces' meshes.
  struct Built {
    std::vector<std::string> objects;
    size_t emptyDressing = 0, fullDressing = 0;
  };
  auto build = [&](bool dressing) {
    Main::SetDressingMeshes(dressing);
    engine::World world;
    Built built;
    world.Instantiate(*stage).Walk(true, [&](engine::SceneObject& o) {
      built.objects.push_back(o.Name() + " " + std::to_string(o.Components().size()));
      return true;
    });
    for (auto* renderer : world.FindObjectsOfType<engine::MeshRenderer>()) {
      const std::string& name = renderer->GetSceneObject().Name();
      if (name != "Surface" && name != "Look" && name != "Surroundings") continue;
      ++(renderer->customMesh && renderer->customMesh->indices.empty() ? built.emptyDressing : built.fullDressing);
    }
    return built;
  };
  const Built with = build(true), without = build(false);
  Main::SetDressingMeshes(true);
  EXPECT_EQ(without.objects, with.objects);
  EXPECT_EQ(with.emptyDressing, 0u);
  EXPECT_GT(with.fullDressing, 3u) << "two road surfaces, the obstacles and the surroundings";
  EXPECT_EQ(without.emptyDressing, with.fullDressing);
  EXPECT_EQ(without.fullDressing, 0u);
}

}  // namespace

namespace {

// How many of the mesh's triangles cover the point (x, z) of the ground, seen from above.
int TrianglesOver(const engine::MeshData& mesh, Vec2 p) {
  int over = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    Vec2 c[3];
    for (int k = 0; k < 3; ++k) {
      const Vec3& v = mesh.vertices[mesh.indices[i + k]].position;
      c[k] = {v.x, v.z};
    }
    auto side = [&](Vec2 a, Vec2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    float s0 = side(c[0], c[1]), s1 = side(c[1], c[2]), s2 = side(c[2], c[0]);
    if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) ++over;
  }
  return over;
}

}  // namespace

// The grass covers the ground once everywhere but in a hole inside the asphalt, faces up, and
// keeps the material's colour; a lot too small for a hole gets the whole square.
TEST(LookTest, TheGroundCoversAllButTheMiddleOfTheAsphaltOnce) {
  using Velmora::Main::GroundMesh;
  using Velmora::Main::LotArea;
  const LotArea lot{{-3, -2.5f}, {3.5f, 4}};
  auto ground = GroundMesh(lot, 40);
  for (const engine::MeshVertex& v : ground->vertices) {
    EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    EXPECT_EQ(v.paint, Vec4(0));
  }
  // Coarsely everywhere, finely round the asphalt's edges; off the hole's edge itself.
  int inHole = 0;
  auto check = [&](float x, float z) {
    auto near = [](float v, float edge) { return std::abs(v - edge) < 0.01f; };
    if (near(x, lot.min.x + 0.1f) || near(x, lot.max.x - 0.1f) || near(z, lot.min.y + 0.1f) ||
        near(z, lot.max.y - 0.1f))
      return;
    const bool hole = x > lot.min.x + 0.1f && x < lot.max.x - 0.1f && z > lot.min.y + 0.1f && z < lot.max.y - 0.1f;
    inHole += hole;
    EXPECT_EQ(TrianglesOver(*ground, {x, z}), hole ? 0 : 1) << x << ", " << z;
  };
  for (float x = -39.7f; x < 40; x += 0.7f)
    for (float z = -39.9f; z < 40; z += 0.7f) check(x, z);
  for (float x = lot.min.x - 0.3f; x < lot.max.x + 0.3f; x += 0.037f)
    for (float z = lot.min.y - 0.3f; z < lot.max.y + 0.3f; z += 0.037f) check(x, z);
  EXPECT_GT(inHole, 50);
  for (size_t i = 0; i < ground->indices.size(); i += 3) {
    Vec3 a = ground->vertices[ground->indices[i]].position, b = ground->vertices[ground->indices[i + 1]].position,
         c = ground->vertices[ground->indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3 << " faces down";
  }
  auto square = GroundMesh(LotArea{{0, 0}, {0.1f, 0.1f}}, 40);
  EXPECT_EQ(TrianglesOver(*square, {0.05f, -0.5f}), 1);
  EXPECT_EQ(TrianglesOver(*square, {-39, 39}), 1);
}
