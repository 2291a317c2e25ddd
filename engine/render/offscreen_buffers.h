// A framebuffer with an RGBA8 colour and a 24 + 8 bit depth-stencil renderbuffer (the window's
// own depth format, so depth can be copied between them), single- or multisampled: what the
// offscreen targets of the renderer are made of.
#pragma once

#include <epoxy/gl.h>

namespace engine {

struct OffscreenBuffers {
  GLuint framebuffer = 0, color = 0, depthStencil = 0;
  int width = 0, height = 0;

  // Frees what it held and makes new buffers of width x height (at least 1 x 1), `samples` per
  // pixel (0: not multisampled), left bound. False, holding nothing and with the window's
  // framebuffer bound, when the driver cannot make them complete.
  bool Allocate(int samples, int width, int height);
  void Release();
};

}  // namespace engine
