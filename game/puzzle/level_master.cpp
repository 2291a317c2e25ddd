// The loop-back rule.
#include "game/puzzle/level_master.h"

#include <stdexcept>

namespace Velmora {

int LevelMaster::IndexFor(int level) const {
  int last = LevelMax(), start = _loopStartLevel;
  if (level > last) {
    int loopLength = last - start + 1;
    if (loopLength <= 0) throw std::logic_error("level catalogue: the loop start level is past the last level");
    level = ((level - last - 1) % loopLength) + start;
  }
  int index = level - 1;
  return index < 0 ? 0 : index;
}

const LevelData& LevelMaster::Get(int level) const {
  if (_data.empty()) throw std::logic_error("level catalogue is empty");
  return _data.at(static_cast<size_t>(IndexFor(level)));
}

}  // namespace Velmora

// ---------------------------------------------------------------------------------------------
// Loading: {"loopStartLevel": 3, "levels": ["level_01.json", ...]}, stage files named relative
// to the catalogue's own folder.

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"

namespace Velmora {

LevelMaster LevelMaster::Load(const std::filesystem::path& relativePath) {
  std::filesystem::path file = engine::AssetsFolder() / relativePath;
  nlohmann::json document = engine::ReadJsonFile(file);
  engine::JsonReader root(document, file.string());
  auto names = root.Required<std::vector<std::string>>("levels");
  if (names.empty()) root.Child("levels").Fail("the catalogue needs at least one level");
  int loopStart = root.Required<int>("loopStartLevel");
  if (loopStart < 1 || loopStart > static_cast<int>(names.size()))
    root.Child("loopStartLevel").Fail("must lie between 1 and the number of levels (" + std::to_string(names.size()) + ")");
  std::vector<LevelData> data;
  for (const std::string& name : names)
    data.emplace_back(Main::MakeStageTemplate(Main::StageDescription::Load(file.parent_path() / name)));
  return LevelMaster(std::move(data), loopStart);
}

}  // namespace Velmora
