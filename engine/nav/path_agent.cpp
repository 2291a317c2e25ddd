// Searching from the agent's position to its destination.
#include "engine/nav/path_agent.h"

#include "engine/core/scene_object.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/seeker.h"

namespace engine {

Seeker& PathAgent::GetSeeker() { return GetSceneObject().GetOrAddComponent<Seeker>(); }

void PathAgent::SearchPath() {
  _pathPending = true;
  struct Done {
    bool& pending;
    ~Done() { pending = false; }  // also when a path subscriber throws
  } done{_pathPending};
  GetSeeker().StartPath(GetTransform().Position(), destination, graph.Get());
}

}  // namespace engine
