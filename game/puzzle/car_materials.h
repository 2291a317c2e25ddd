// The car body materials, an authored data asset (assets/car_materials.json): entry 0 is the
// body of a car standing in the space of its own number, entry 1 the body of any other car.
#pragma once

#include "engine/fx/material.h"
#include "engine/platform/json_asset.h"

#include <filesystem>
#include <vector>

namespace Velmora {

class CarMaterials {
 public:
  static constexpr int AchievedIndex = 0;
  static constexpr int PendingIndex = 1;

  CarMaterials() = default;
  explicit CarMaterials(std::vector<engine::Material> materials) : _materials(std::move(materials)) {}

  // Throws std::out_of_range for an index past the authored entries.
  const engine::Material& operator[](int x) const;
  int Count() const { return static_cast<int>(_materials.size()); }

  // { "materials": [ { "name": ..., "color": [r, g, b, a], "texture": ... (optional) }, ... ] }
  // with at least the two entries the cars use.
  static CarMaterials FromJson(engine::JsonReader& json);
  // Throws engine::AssetError naming the file, the JSON location and what was wrong.
  static CarMaterials Load(const std::filesystem::path& relativePath = "car_materials.json");

 private:
  std::vector<engine::Material> _materials;
};

}  // namespace Velmora
