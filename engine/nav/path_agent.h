// The path-search face of something that moves: a destination and a request to search a path
// to it from the object's position now. It only searches; whatever moves the object reads the
// path from the Seeker on the same object (added on the first search if missing).
//
// A search completes inside SearchPath(): PathPending() is true only while it runs, so a caller
// that waits for "no pending search" sees the finished path at its very next check.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class NavGraph;
class Seeker;

class PathAgent : public Component {
 public:
  // Editor-set fields.
  Vec3 destination{0};
  Ref<NavGraph> graph;  // none: the world's active graph

  void SearchPath();
  bool PathPending() const { return _pathPending; }
  Seeker& GetSeeker();

 private:
  bool _pathPending = false;
};

}  // namespace engine
