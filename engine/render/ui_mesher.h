// Turns images into triangles in screen pixels: plain and sprite rectangles, and the filled
// kinds (horizontal, vertical and radial progress).
#pragma once

#include "engine/render/gpu_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

#include <vector>

namespace engine {

void AppendImage(std::vector<StreamBuffer::Vertex>& out, const Image& image, const UiDrawItem& item, const Rect& drawRect);

}  // namespace engine
