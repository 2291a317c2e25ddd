// Holds an agent's latest path and runs the searches that produce it. A search finishes inside
// the call that starts it (the lot is small enough to search in well under a millisecond), and
// OnPathComplete() delivers the path to subscribers before that call returns.
#pragma once

#include "engine/core/component.h"
#include "engine/nav/nav_path.h"
#include "engine/rx/subject.h"

#include <optional>

namespace engine {

class NavGraph;

class Seeker : public Component {
 public:
  // Searches from start to end on `graph` (null: the world's active graph) and keeps the result.
  const NavPath& StartPath(Vec3 start, Vec3 end, NavGraph* graph = nullptr);

  // The latest path, or null before the first search.
  const NavPath* LatestPath() const { return _latest ? &*_latest : nullptr; }
  // Its points; empty before the first search or after a failed one.
  const std::vector<Vec3>& VectorPath() const;
  bool IsPartial() const { return _latest && _latest->partial; }

  Observable<NavPath> OnPathComplete() const { return _pathComplete.AsObservable(); }

 private:
  std::optional<NavPath> _latest;
  Subject<NavPath> _pathComplete;
};

}  // namespace engine
