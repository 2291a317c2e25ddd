// An offscreen colour, depth and stencil buffer the size of the drawable that keeps the part of
// a frame that holds still (see SettledMeshes), and the copy that puts it back at the start of
// each later frame. Single-sampled: it serves only frames drawn into a single-sampled buffer.
#pragma once

#include "engine/render/offscreen_buffers.h"

#include <epoxy/gl.h>

namespace engine {

class LayerTarget {
 public:
  LayerTarget() = default;
  ~LayerTarget();
  LayerTarget(const LayerTarget&) = delete;
  LayerTarget& operator=(const LayerTarget&) = delete;

  // Binds it for drawing, (re)allocated when it is not width x height. False, with nothing
  // bound, when the driver cannot make a complete buffer.
  bool Bind(int width, int height);
  // Copies colour and depth into `framebuffer` (0 is the window's), clears its stencil and
  // leaves it bound for drawing. False when the driver refused the copy (a depth format unlike
  // ours).
  bool CopyTo(GLuint framebuffer);

 private:
  OffscreenBuffers _buffers;
};

}  // namespace engine
