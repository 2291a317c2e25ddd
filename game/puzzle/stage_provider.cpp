// Stage instantiation.
#include "game/puzzle/stage_provider.h"

#include "game/puzzle/level_master.h"

#include <stdexcept>

namespace Velmora::Main {

Stage& StageProvider::CreateStage(const LevelData& levelData) {
  if (Stage* old = _stage.Get()) GetWorld().DestroyImmediate(old->GetSceneObject());
  _stage.Reset();
  const engine::ObjectTemplate& recipe = levelData.Stage();
  engine::SceneObject& root = GetWorld().Instantiate(recipe);
  Stage* stage = root.GetComponent<Stage>();
  if (!stage) throw std::logic_error("stage template '" + recipe.name + "' has no Stage on its root");
  _stage = engine::Ref<Stage>(stage);
  return *stage;
}

}  // namespace Velmora::Main
