// The low-poly car: a body with bonnet and boot, a cabin with windows, four wheels, bumpers and
// lights (warm white at the front, red at the back, so a player sees which way a car faces),
// built from a body style of the look asset and the car's length. The body takes the
// renderer's material colour; everything else is painted. Built once per style and length.
#pragma once

#include "engine/render/mesh_data.h"
#include "game/puzzle/lot_look.h"

#include <memory>

namespace Velmora::Main {

struct CarModel {
  std::shared_ptr<engine::MeshData> mesh;  // unit-sized: scale the renderer by `size`
  engine::Vec3 size{1};                    // width, height, length of the whole car
  // The roof, in the car's frame (origin on the ground under its centre, +z its front): where
  // the number plate lies.
  engine::Vec3 roofCenter{0};
  engine::Vec2 roofSize{0};  // x, z
};

// The same style and length give the same mesh object (shared).
const CarModel& CarModelFor(const LotLook& look, float length);

// A soft shadow under a car of this size, lying on the ground (unit-sized like the car).
std::shared_ptr<engine::MeshData> CarShadowMesh();
// The glow ring round a car standing in its own space (unit-sized).
std::shared_ptr<engine::MeshData> HomeRingMesh();

}  // namespace Velmora::Main
