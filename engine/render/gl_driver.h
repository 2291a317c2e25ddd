// What the renderer needs to know about the GL driver it was given: whether it rasterises on
// the CPU, where every extra sample per pixel is paid for in CPU time.
#pragma once

#include <string_view>

namespace engine {

// True for a GL_RENDERER string of a software rasteriser (Mesa's llvmpipe, softpipe and swrast,
// other vendors' "software" renderers) or of VMware's virtual SVGA3D device.
bool IsSoftwareRasterizer(std::string_view glRenderer);

}  // namespace engine
