// Recognising software rasterisers by name.
#include "engine/render/gl_driver.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

// Lowercases a copy of the name so that capitals do not matter, then looks for each marker
// anywhere in it, since drivers add versions and other details.
bool IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view marker : {"llvmpipe", "softpipe", "swrast", "software", "svga3d"})
    if (name.find(marker) != std::string::npos) return true;
  return false;
}

}  // namespace engine
