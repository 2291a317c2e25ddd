// The level catalogue: the authored list of stage templates, entry i for level i + 1. After the
// last authored level the sequence loops back to a configured level and runs through the tail
// of the list again and again.
#pragma once

#include "engine/core/world.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class LevelData {
 public:
  LevelData() = default;
  explicit LevelData(std::shared_ptr<const engine::ObjectTemplate> stage) : _stage(std::move(stage)) {}
  const engine::ObjectTemplate& Stage() const { return *_stage; }

 private:
  std::shared_ptr<const engine::ObjectTemplate> _stage;
};

// Present in the catalogue's data; nothing in the game reads it.
struct StageStickerData {
  int Id = 0;
  int Amount = 0;
};

class LevelMaster {
 public:
  LevelMaster() = default;
  LevelMaster(std::vector<LevelData> data, int loopStartLevel) : _data(std::move(data)), _loopStartLevel(loopStartLevel) {}

  // Reads the catalogue file (relative to the assets folder) and every stage file it names.
  // Throws engine::AssetError naming the file, the JSON location and what was wrong.
  static LevelMaster Load(const std::filesystem::path& relativePath = "levels/level_master.json");

  int LevelMax() const { return static_cast<int>(_data.size()); }
  int LoopStartLevel() const { return _loopStartLevel; }
  // The entry to play for a level number; numbers past the end loop back, 0 and below give the
  // first entry.
  const LevelData& Get(int level) const;
  // Which entry (0-based) Get(level) returns.
  int IndexFor(int level) const;

 private:
  std::vector<LevelData> _data;
  int _loopStartLevel = 1;
};

}  // namespace Velmora
