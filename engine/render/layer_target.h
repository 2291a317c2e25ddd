// An offscreen colour, depth and stencil buffer the size of the drawable that the renderer keeps
// from frame to frame: the part of a frame that holds still (see SettledMeshes), copied back at
// the start of each later frame, or the whole last picture, redrawn where it changed (see
// ChangedArea) and copied out. Single-sampled: it serves only frames drawn into a
// single-sampled buffer.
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
  // Whether it holds buffers of width x height (which then keep what was drawn into them).
  bool Holds(int width, int height) const {
    return _buffers.framebuffer && _buffers.width == width && _buffers.height == height;
  }
  // Copies colour and depth into `framebuffer` (0 is the window's), clears its stencil and
  // leaves it bound for drawing. False when the driver refused the copy (a depth format unlike
  // ours).
  bool CopyTo(GLuint framebuffer);
  GLuint Framebuffer() const { return _buffers.framebuffer; }
  // Copies colour alone into `framebuffer` and leaves it bound; false when the driver refused.
  bool CopyColorTo(GLuint framebuffer);

 private:
  bool Blit(GLuint framebuffer, GLbitfield mask);
  OffscreenBuffers _buffers;
};

}  // namespace engine
