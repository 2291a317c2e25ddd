// What a mesh's surface looks like: a colour and, optionally, a texture by name. A plain value,
// so a car's body material is swapped by assigning another one.
#pragma once

#include "engine/core/math.h"

#include <string>

namespace engine {

struct Material {
  std::string name;
  Vec4 color{1};
  std::string texture;  // empty: colour only

  bool operator==(const Material&) const = default;
};

}  // namespace engine
