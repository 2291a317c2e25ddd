// The list of power-up definitions, an authored data asset (assets/power_ups.json). Its entries
// are shared objects: the buttons and the tutorial bubble hold the same definitions.
#pragma once

#include "game/ui/power_up_data.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Velmora {

class PowerUpsData {
 public:
  PowerUpsData() = default;
  explicit PowerUpsData(std::vector<std::shared_ptr<PowerUpData>> definitions) : _powerUpsData(std::move(definitions)) {}

  // Throws std::out_of_range past the authored entries.
  const std::shared_ptr<PowerUpData>& operator[](int x) const;
  int Length() const { return static_cast<int>(_powerUpsData.size()); }
  // The first definition of `type`, or null.
  PowerUpData* GetData(Main::PowerUpsType type) const;
  const std::vector<std::shared_ptr<PowerUpData>>& All() const { return _powerUpsData; }

  // { "powerUps": [ <definition>, ... ] }
  static PowerUpsData FromJson(engine::JsonReader& json);
  // Throws engine::AssetError naming the file, the JSON location and what was wrong.
  static std::shared_ptr<PowerUpsData> Load(const std::filesystem::path& relativePath = "power_ups.json");

 private:
  std::vector<std::shared_ptr<PowerUpData>> _powerUpsData;
};

}  // namespace Velmora
