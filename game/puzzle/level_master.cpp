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

#include <algorithm>
#include <set>

namespace Velmora {

namespace {

using engine::JsonReader;

// A catalogue entry names a stage file in the catalogue's own folder or below it, never elsewhere:
// no absolute path, no "..", and no symlink that leads out.
std::filesystem::path StageFile(const JsonReader& entry, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path name(entry.As<std::string>());
  if (name.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory())
    entry.Fail("a stage file is named relative to the catalogue's folder");
  for (const fs::path& part : name)
    if (part == "..") entry.Fail("a stage file can't be named with \"..\"");
  std::error_code error;
  const fs::path root = fs::weakly_canonical(folder, error);
  const fs::path resolved = fs::weakly_canonical(folder / name, error);
  if (error) entry.Fail("the stage file's path can't be resolved");
  const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  if (rootEnd != root.end()) entry.Fail("the stage file lies outside the catalogue's folder (through a symlink)");
  return resolved;
}

// A level is won when every car stands in the space of its own number, so a stage in which a car
// has no such space, or shares it with another car, can never be won. level_check names the car
// and the place in the file; the game refuses to play it.
void CheckWinnable(const Main::StageDescription& stage, const std::filesystem::path& file) {
  std::set<Main::ParkingNo> spaces, cars;
  for (const auto& space : stage.spaces) spaces.insert(space.number);
  const auto check = [&](Main::ParkingNo car) {
    const std::string name = Main::ToString(car);
    if (!spaces.count(car))
      throw engine::AssetError(
          file.string(), file.string() + ": car " + name + " has no space of its number, so the level can't be won");
    if (!cars.insert(car).second)
      throw engine::AssetError(file.string(),
                               file.string() + ": two cars are numbered " + name + ", so the level can't be won");
  };
  for (const auto& road : stage.roads)
    for (const auto& car : road.cars) check(car.number);
  for (const auto& parked : stage.parked) check(parked.car.number);
}

}  // namespace

LevelMaster LevelMaster::Load(const std::filesystem::path& relativePath) {
  std::filesystem::path file = engine::AssetsFolder() / relativePath;
  nlohmann::json document = engine::ReadJsonFile(file);
  JsonReader root(document, file.string());
  auto names = root.Required<std::vector<std::string>>("levels");
  if (names.empty()) root.Child("levels").Fail("the catalogue needs at least one level");
  int loopStart = root.Required<int>("loopStartLevel");
  if (loopStart < 1 || loopStart > static_cast<int>(names.size()))
    root.Child("loopStartLevel")
        .Fail("must lie between 1 and the number of levels (" + std::to_string(names.size()) + ")");
  std::vector<LevelData> data;
  const JsonReader list = root.Child("levels");
  for (size_t i = 0; i < names.size(); ++i) {
    const std::filesystem::path stageFile = StageFile(list.Index(i), file.parent_path());
    Main::StageDescription stage = Main::StageDescription::Load(stageFile);
    CheckWinnable(stage, stageFile);
    data.emplace_back(Main::MakeStageTemplate(std::move(stage)));
  }
  return LevelMaster(std::move(data), loopStart);
}

}  // namespace Velmora
