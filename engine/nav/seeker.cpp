// Path searches on behalf of one agent.
#include "engine/nav/seeker.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_graph.h"

namespace engine {

const NavPath& Seeker::StartPath(Vec3 start, Vec3 end, NavGraph* graph) {
  if (!graph) graph = NavGraph::Active(GetWorld());
  if (graph) {
    _latest = graph->FindPath(start, end);
  } else {
    Logger::Warning(
        fmt::format("Seeker on '{}': no enabled NavGraph in the scene, so no path", GetSceneObject().Name()));
    _latest = NavPath{};
    _latest->error = true;
  }
  // Subscribers get their own copy: one may start the next search while this path is delivered.
  NavPath delivered = *_latest;
  _pathComplete.OnNext(delivered);
  return *_latest;
}

const std::vector<Vec3>& Seeker::VectorPath() const {
  static const std::vector<Vec3> kNone;
  return _latest ? _latest->vectorPath : kNone;
}

}  // namespace engine
