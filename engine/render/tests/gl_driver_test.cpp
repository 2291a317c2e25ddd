// Which drivers count as software rasterisers, the ones that get no multisampling by default.
#include "engine/render/gl_driver.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GlDriver, SoftwareRasterisersAreKnownByName) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"SVGA3D; build: RELEASE;  LLVM;", true},
      {"Apple Software Renderer", true},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace engine
