// Stage instantiation.
#include "game/puzzle/stage_provider.h"

#include "engine/nav/nav_graph.h"
#include "engine/nav/tile_cache.h"
#include "game/puzzle/level_master.h"

#include <stdexcept>

namespace Velmora::Main {
namespace {

// The tiles of several lots, as a stage keeps its own: a whole lot's set is a few hundred kilobytes.
constexpr size_t kSharedTileBytes = size_t{2} << 20;

}  // namespace

Stage& StageProvider::CreateStage(const LevelData& levelData) {
  if (Stage* old = _stage.Get()) GetWorld().DestroyImmediate(old->GetSceneObject());
  _stage.Reset();
  const engine::ObjectTemplate& recipe = levelData.Stage();
  engine::SceneObject& root = GetWorld().Instantiate(recipe);
  Stage* stage = root.GetComponent<Stage>();
  if (!stage) throw std::logic_error("stage template '" + recipe.name + "' has no Stage on its root");
  _stage = engine::Ref<Stage>(stage);
  if (engine::NavGraph* graph = root.GetComponent<engine::NavGraph>()) {
    // The template's own cache lives only while one of its stages stands; this one outlives them.
    if (!_tiles) _tiles = std::make_shared<engine::TileCache>(kSharedTileBytes);
    graph->tileCache = _tiles;
  }
  return *stage;
}

}  // namespace Velmora::Main
