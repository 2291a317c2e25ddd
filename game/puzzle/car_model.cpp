// Building the car meshes.
#include "game/puzzle/car_model.h"

#include "game/puzzle/mesh_builder.h"

#include <cmath>
#include <map>
#include <mutex>

namespace Velmora::Main {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

CarModel Build(const LotLook& look, const CarBodyStyle& s, float length) {
  const LotLook::Cars& c = look.cars;
  MeshBuilder mesh;
  const float half = length / 2, w = s.width / 2;
  const float clearance = s.wheelRadius * 0.75f;
  auto z = [&](float fraction) { return -half + fraction * length; };  // 0 at the back, 1 at the front

  // Lower body: a side profile with the bonnet sloping down to the nose and the boot to the tail.
  const float bonnet = std::max(0.05f, s.bonnet * length), boot = std::max(0.04f, s.boot * length);
  const float tailHeight = s.bodyHeight * 0.9f;
  mesh.Prism({{-half, clearance},
              {half, clearance},
              {half, s.noseHeight},
              {half - bonnet, s.bodyHeight},
              {-half + boot, s.bodyHeight},
              {-half, tailHeight}},
             w, MeshBuilder::kMaterial);

  // Cabin: its foot on the body, its roof narrower and shorter; the windscreen leans back.
  const float top = s.bodyHeight + s.cabinHeight, inset = s.width * 0.1f;
  const float footBack = z(s.cabinStart), footFront = z(s.cabinEnd), roofBack = z(s.roofStart),
              roofFront = z(s.roofEnd);
  mesh.Prism({{footBack, s.bodyHeight}, {footFront, s.bodyHeight}, {roofFront, top}, {roofBack, top}}, w * 0.94f,
             MeshBuilder::kMaterial, inset);

  // Windows: glass laid just off each face of the cabin, a frame's width in from its edges.
  const Vec4 glass = MeshBuilder::Paint(c.glass);
  const float cw = w * 0.94f, rw = cw - inset, lift = 0.006f;
  const Vec3 cabinCentre(0, (s.bodyHeight + top) / 2, (footBack + footFront + roofBack + roofFront) / 4);
  auto pane = [&](std::vector<Vec3> corners) {
    Vec3 centre(0);
    for (const Vec3& p : corners) centre += p * 0.25f;
    Vec3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    if (glm::dot(normal, centre - cabinCentre) < 0) normal = -normal;
    for (Vec3& p : corners) p = centre + (p - centre) * 0.84f + normal * lift;
    mesh.Polygon(corners, glass, false, normal);
  };
  const float sill = s.bodyHeight + s.cabinHeight * 0.12f;
  auto along = [&](float zFoot, float zRoof, float y) {  // where a cabin edge is at height y
    return zFoot + (zRoof - zFoot) * (y - s.bodyHeight) / s.cabinHeight;
  };
  auto across = [&](float y) { return cw - inset * (y - s.bodyHeight) / s.cabinHeight; };
  const float sillFront = along(footFront, roofFront, sill), sillBack = along(footBack, roofBack, sill);
  pane(
      {{across(sill), sill, sillFront}, {-across(sill), sill, sillFront}, {-rw, top, roofFront}, {rw, top, roofFront}});
  pane({{across(sill), sill, sillBack}, {-across(sill), sill, sillBack}, {-rw, top, roofBack}, {rw, top, roofBack}});
  for (float side : {1.0f, -1.0f})
    pane({{side * across(sill), sill, sillBack},
          {side * across(sill), sill, sillFront},
          {side * rw, top, roofFront},
          {side * rw, top, roofBack}});

  // Wheels, sticking out a little from the body's sides.
  const Vec4 tyre = MeshBuilder::Paint(c.tyre), rim = MeshBuilder::Paint(c.rim);
  const float axle = std::min(0.3f * length, half - s.wheelRadius - 0.06f);
  for (float side : {1.0f, -1.0f})
    for (float along : {axle, -axle}) {
      mesh.Cylinder({side * (w - 0.06f), s.wheelRadius, along}, {1, 0, 0}, s.wheelRadius, 0.16f, 10, tyre);
      mesh.Cylinder({side * (w + 0.02f), s.wheelRadius, along}, {1, 0, 0}, s.wheelRadius * 0.55f, 0.01f, 8, rim);
    }

  // Bumpers and lights: lights sit on the corners where the top meets the nose and the tail, so
  // they read from above as well as from the side.
  const Vec4 trim = MeshBuilder::Paint(c.trim);
  mesh.Box({0, clearance + 0.05f, half + 0.01f}, {s.width * 0.96f, 0.1f, 0.06f}, trim);
  mesh.Box({0, clearance + 0.05f, -half - 0.01f}, {s.width * 0.96f, 0.1f, 0.06f}, trim);
  const Vec4 headlight = MeshBuilder::Paint(c.headlight), taillight = MeshBuilder::Paint(c.taillight);
  for (float side : {1.0f, -1.0f}) {
    mesh.Box({side * w * 0.62f, s.noseHeight - 0.02f, half - 0.02f}, {s.width * 0.26f, 0.07f, 0.08f}, headlight);
    mesh.Box({side * w * 0.66f, tailHeight - 0.03f, -half + 0.02f}, {s.width * 0.22f, 0.07f, 0.07f}, taillight);
  }

  CarModel model;
  model.size = {s.width + 0.08f, top, length + 0.04f};
  mesh.NormalizeTo(model.size);
  model.mesh = mesh.Build();
  model.roofCenter = {0, top, (roofBack + roofFront) / 2};
  model.roofSize = {2 * rw, roofFront - roofBack};
  return model;
}

}  // namespace

const CarModel& CarModelFor(const LotLook& look, float length) {
  static std::mutex guard;
  static std::map<std::pair<const LotLook*, int>, CarModel> built;
  std::lock_guard lock(guard);
  // Lengths a hundredth apart look the same.
  auto key = std::make_pair(&look, static_cast<int>(std::lround(length * 100)));
  auto it = built.find(key);
  if (it == built.end())
    it = built.emplace(key, Build(look, look.BodyFor(length), static_cast<float>(key.second) / 100)).first;
  return it->second;
}

std::shared_ptr<engine::MeshData> CarShadowMesh() {
  static const auto mesh = [] {
    MeshBuilder b;
    b.SoftDisc({0, 0, 0}, {0.5f, 0.5f}, 1, 20, MeshBuilder::Paint({0, 0, 0, 1}));
    return b.Build();
  }();
  return mesh;
}

std::shared_ptr<engine::MeshData> HomeRingMesh() {
  static const auto mesh = [] {
    MeshBuilder b;
    b.SoftRing({0, 0, 0}, {0.36f, 0.36f}, {0.5f, 0.5f}, 28, MeshBuilder::kMaterial);
    return b.Build();
  }();
  return mesh;
}

}  // namespace Velmora::Main
