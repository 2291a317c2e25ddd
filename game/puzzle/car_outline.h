// The highlight around a selected car: while this component is enabled (on an active car) the
// car's body meshes are drawn outlined. The car renderer switches it through its enabled flag;
// the outline's colour and width are the meshes' own authored values.
#pragma once

#include "engine/core/world.h"
#include "engine/fx/mesh_renderer.h"

#include <vector>

namespace Velmora::Main {

class CarOutline : public engine::Component {
 public:
  // The meshes to outline. None given: every mesh renderer on this object and below it.
  void SetRenderers(const std::vector<engine::MeshRenderer*>& renderers);

 protected:
  void OnEnable() override { Apply(true); }
  void OnDisable() override { Apply(false); }

 private:
  void Apply(bool on);

  std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
};

}  // namespace Velmora::Main
