// An offscreen multisampled colour, depth and stencil buffer the size of the drawable, resolved
// into the window's back buffer after each frame. Multisampling this way needs no multisampled
// window, so the window and its context are opened once, plain, and whether to multisample is
// decided once the driver is known.
#pragma once

#include "engine/render/offscreen_buffers.h"

#include <epoxy/gl.h>

namespace engine {

class MultisampleTarget {
 public:
  MultisampleTarget() = default;
  ~MultisampleTarget();
  MultisampleTarget(const MultisampleTarget&) = delete;
  MultisampleTarget& operator=(const MultisampleTarget&) = delete;

  // Needs a current GL context. False, holding nothing, when the driver cannot make a complete
  // buffer; the samples are capped at what the driver offers.
  bool Create(int samples, int width, int height);
  int Samples() const { return _samples; }

  // Binds it for drawing, reallocated first when the drawable is no longer width x height.
  void Bind(int width, int height);
  // Resolves into the window's back buffer and leaves the window's framebuffer bound.
  void ResolveToWindow();

 private:
  OffscreenBuffers _buffers;
  int _samples = 0;
};

}  // namespace engine
