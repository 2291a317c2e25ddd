// Reading the car body materials.
#include "game/puzzle/car_materials.h"

#include <stdexcept>
#include <string>

namespace Velmora {
namespace {

// Turns the authored JSON into a checked, ordered list of materials. Load hands the file to the
// JSON loader, FromJson reads the entries in order, and ReadColor vets each colour. List order
// matters because materials are later fetched by index.
engine::Vec4 ReadColor(const engine::JsonReader& json) {
  auto values = json.As<std::vector<float>>();
  if (values.size() != 4) json.FailExpected("a colour of four numbers (red, green, blue, alpha)");
  // Both ends are allowed, so 0 and 1 pass while 255 is refused.
  for (float v : values)
    if (v < 0.0f || v > 1.0f) json.FailExpected("colour components from 0 to 1");
  return {values[0], values[1], values[2], values[3]};
}

engine::Material ReadMaterial(const engine::JsonReader& json) {
  engine::Material material;
  material.name = json.Required<std::string>("name");
  material.color = ReadColor(json.Child("color"));
  material.texture = json.Optional("texture", "");
  return material;
}

}  // namespace

const engine::Material& CarMaterials::operator[](int x) const {
  // Checked before the cast, since -1 as size_t would become a huge index. A default-built list
  // has no entries and throws for every index.
  if (x < 0 || x >= Count())
    throw std::out_of_range("car material " + std::to_string(x) + " asked of " + std::to_string(Count()) + " authored");
  return _materials[static_cast<size_t>(x)];
}

CarMaterials CarMaterials::FromJson(engine::JsonReader& json) {
  engine::JsonReader list = json.Child("materials");
  std::vector<engine::Material> materials;
  for (const engine::JsonReader entry : list) materials.push_back(ReadMaterial(entry));
  // Extra entries are accepted; only a shorter list is refused.
  if (materials.size() < 2) list.FailExpected("at least two materials: the parked-in-its-own-space body, then the other");
  return CarMaterials(std::move(materials));
}

CarMaterials CarMaterials::Load(const std::filesystem::path& relativePath) {
  return engine::LoadJsonAsset<CarMaterials>(relativePath);
}

}  // namespace Velmora
