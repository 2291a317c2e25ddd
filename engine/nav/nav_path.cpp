// Path helpers.
#include "engine/nav/nav_path.h"

namespace engine {

// Adds up the straight segments between neighbouring points, so an empty or one-point path
// measures 0.
float NavPath::Length() const {
  float length = 0;
  for (size_t i = 1; i < vectorPath.size(); ++i) length += glm::length(vectorPath[i] - vectorPath[i - 1]);
  return length;
}

}  // namespace engine
