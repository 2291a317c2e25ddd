#include "tools/level_check/road_samples.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Tools {
namespace {
constexpr size_t kRunLength = 16;
}

RoadSamples::RoadSamples(std::vector<engine::Vec2> points) : _points(std::move(points)) {
  for (size_t begin = 0; begin < _points.size(); begin += kRunLength) {
    Run run{begin, std::min(begin + kRunLength, _points.size()), _points[begin], _points[begin]};
    for (size_t i = run.begin; i < run.end; ++i) {
      run.low = glm::min(run.low, _points[i]);
      run.high = glm::max(run.high, _points[i]);
    }
    _runs.push_back(run);
  }
}

bool RoadSamples::Near(engine::Vec2 centre, engine::Vec2 forward, engine::Vec2 half, float reach) const {
  const engine::Vec2 right{forward.y, -forward.x};
  // A point within reach of the body is within its circumscribed circle grown by the reach, with
  // a hair to spare for rounding: runs whose box lies farther off are skipped.
  const float bound = glm::length(half) + reach + 1e-3f;
  for (const Run& run : _runs) {
    engine::Vec2 gap = glm::max(glm::max(run.low - centre, centre - run.high), engine::Vec2(0));
    if (glm::dot(gap, gap) >= bound * bound) continue;
    for (size_t i = run.begin; i < run.end; ++i) {
      engine::Vec2 d = _points[i] - centre;
      engine::Vec2 out{std::max(std::abs(glm::dot(d, right)) - half.x, 0.0f),
                       std::max(std::abs(glm::dot(d, forward)) - half.y, 0.0f)};
      if (glm::dot(out, out) < reach * reach) return true;
    }
  }
  return false;
}

}  // namespace Velmora::Tools
