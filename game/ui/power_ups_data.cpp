#include "game/ui/power_ups_data.h"

#include <stdexcept>
#include <string>

namespace Velmora {

const std::shared_ptr<PowerUpData>& PowerUpsData::operator[](int x) const {
  if (x < 0 || x >= Length())
    throw std::out_of_range("power-up definition " + std::to_string(x) + " asked of " + std::to_string(Length()) + " authored");
  return _powerUpsData[static_cast<size_t>(x)];
}

PowerUpData* PowerUpsData::GetData(Main::PowerUpsType type) const {
  for (const auto& definition : _powerUpsData)
    if (definition->PowerUpsType() == type) return definition.get();
  return nullptr;
}

PowerUpsData PowerUpsData::FromJson(engine::JsonReader& json) {
  std::vector<std::shared_ptr<PowerUpData>> definitions;
  for (const engine::JsonReader entry : json.Child("powerUps"))
    definitions.push_back(std::make_shared<PowerUpData>(entry.As<PowerUpData>()));
  return PowerUpsData(std::move(definitions));
}

std::shared_ptr<PowerUpsData> PowerUpsData::Load(const std::filesystem::path& relativePath) {
  return std::make_shared<PowerUpsData>(engine::LoadJsonAsset<PowerUpsData>(relativePath));
}

}  // namespace Velmora
