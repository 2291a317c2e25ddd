/*
 * Reads the power-up definitions from JSON, checks them as a set, and serves them by index or by
 * type. FromJson parses the entries one at a time and moves the finished vector into the list, so
 * a failed check leaves no half-filled list behind. Both lookups hand out access to objects that
 * the list's shared pointers own.
 */
#include "game/ui/power_ups_data.h"

#include <stdexcept>
#include <string>

namespace Velmora {

const std::shared_ptr<PowerUpData>& PowerUpsData::operator[](int x) const {
  // Checked while x is still signed: a negative index cast to size_t would become a huge one. With
  // two definitions, only 0 and 1 pass.
  if (x < 0 || x >= Length())
    throw std::out_of_range("power-up definition " + std::to_string(x) + " asked of " + std::to_string(Length()) +
                            " authored");
  return _powerUpsData[static_cast<size_t>(x)];
}

PowerUpData* PowerUpsData::GetData(Main::PowerUpsType type) const {
  for (const auto& definition : _powerUpsData)
    if (definition->PowerUpsType() == type) return definition.get();
  return nullptr;
}

PowerUpsData PowerUpsData::FromJson(engine::JsonReader& json) {
  std::vector<std::shared_ptr<PowerUpData>> definitions;
  const engine::JsonReader list = json.Child("powerUps");
  for (const engine::JsonReader entry : list) {
    auto definition = std::make_shared<PowerUpData>(entry.As<PowerUpData>());
    // Compared with the entries already accepted, so the failure is reported on the later of two
    // equal types, at its "type" field.
    for (const auto& earlier : definitions)
      if (earlier->PowerUpsType() == definition->PowerUpsType())
        entry.Child("type").Fail("a second definition of this power-up");
    definitions.push_back(std::move(definition));
  }
  // The in-game screen has a button for each power-up, in this order.
  if (definitions.size() != 2 || definitions[0]->PowerUpsType() != Main::PowerUpsType::Teleport)
    list.FailExpected("two definitions, \"Teleport\" then \"Fly\"");
  return PowerUpsData(std::move(definitions));
}

std::shared_ptr<PowerUpsData> PowerUpsData::Load(const std::filesystem::path& relativePath) {
  return std::make_shared<PowerUpsData>(engine::LoadJsonAsset<PowerUpsData>(relativePath));
}

}  // namespace Velmora
