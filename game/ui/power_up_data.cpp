/*
 * Reads a power-up definition from JSON, rejecting unknown type names and numbers below their
 * minimum, and maps a power-up type to the inventory item that counts it.
 */
#include "game/ui/power_up_data.h"

#include <stdexcept>

namespace Velmora {
namespace {

Main::PowerUpsType ReadType(const engine::JsonReader& json) {
  auto name = json.As<std::string>();
  if (name == "Teleport") return Main::PowerUpsType::Teleport;
  if (name == "Fly") return Main::PowerUpsType::Fly;
  json.FailExpected("\"Teleport\" or \"Fly\"");
}

// The limit itself is accepted: with least 1, a 1 passes and a 0 fails with `what` as the expected
// value.
int ReadAtLeast(const engine::JsonReader& json, int least, const char* what) {
  int value = json.As<int>();
  if (value < least) json.FailExpected(what);
  return value;
}

}  // namespace

Main::ItemId PowerUpData::GetItemID() const {
  switch (_powerUpsType) {
    case Main::PowerUpsType::Teleport:
      return Main::ItemId::Teleport;
    case Main::PowerUpsType::Fly:
      return Main::ItemId::Fly;
  }
  // Reached only when the enum holds a number outside its named cases, for instance through a
  // cast.
  throw std::out_of_range("power-up type " + std::to_string(static_cast<int>(_powerUpsType)) + " has no item");
}

PowerUpData PowerUpData::FromJson(engine::JsonReader& json) {
  // A missing price becomes 0, not for sale, while a negative one is an error.
  return PowerUpData(ReadType(json.Child("type")), json.Required<std::string>("tutorialText"),
                     ReadAtLeast(json.Child("unlockLevel"), 1, "a level of 1 or more"),
                     ReadAtLeast(json.Child("defaultQty"), 0, "a quantity of 0 or more"), json.Optional("icon", ""),
                     json.Has("price") ? ReadAtLeast(json.Child("price"), 0, "a price of 0 or more coins") : 0);
}

}  // namespace Velmora
