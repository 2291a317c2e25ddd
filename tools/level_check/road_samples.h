// Points along a road's path, seen from above, and whether a car's body comes near any of them.
// The points are boxed in runs so that a body far from a run skips its points.
#pragma once

#include "engine/core/math.h"

#include <cstddef>
#include <vector>

namespace Velmora::Tools {

class RoadSamples {
 public:
  RoadSamples() = default;
  explicit RoadSamples(std::vector<engine::Vec2> points);

  // Whether any point lies within `reach` of the rectangle centred on `centre` with half extents
  // `half` (across, along) and `forward` (unit length) as its long axis.
  bool Near(engine::Vec2 centre, engine::Vec2 forward, engine::Vec2 half, float reach) const;

 private:
  struct Run {
    size_t begin = 0, end = 0;
    engine::Vec2 low{0}, high{0};
  };
  std::vector<engine::Vec2> _points;
  std::vector<Run> _runs;
};

}  // namespace Velmora::Tools
