// Switching the outline of the car's meshes.
#include "game/puzzle/car_outline.h"

namespace Velmora::Main {

// Sets one outline flag on the listed meshes, or on those found from this object down when the
// list is empty; a list given while enabled is outlined at once.
void CarOutline::SetRenderers(const std::vector<engine::MeshRenderer*>& renderers) {
  _renderers.assign(renderers.begin(), renderers.end());
  if (IsActiveAndEnabled()) Apply(true);
}

void CarOutline::Apply(bool on) {
  if (_renderers.empty()) {
    for (engine::MeshRenderer* renderer : GetSceneObject().GetComponentsInChildren<engine::MeshRenderer>(true))
      renderer->outline = on;
    return;
  }
  // Refs whose mesh is gone are skipped.
  for (const engine::Ref<engine::MeshRenderer>& ref : _renderers)
    if (engine::MeshRenderer* renderer = ref.Get()) renderer->outline = on;
}

}  // namespace Velmora::Main
