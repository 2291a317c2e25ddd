// The kept layer's buffers and the copy out of them.
#include "engine/render/layer_target.h"

namespace engine {

LayerTarget::~LayerTarget() { _buffers.Release(); }

bool LayerTarget::Bind(int width, int height) {
  if (Holds(width, height)) {
    glBindFramebuffer(GL_FRAMEBUFFER, _buffers.framebuffer);
    return true;
  }
  return _buffers.Allocate(0, width, height);
}

bool LayerTarget::Blit(GLuint framebuffer, GLbitfield mask) {
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _buffers.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, _buffers.width, _buffers.height, 0, 0, _buffers.width, _buffers.height, mask, GL_NEAREST);
  bool copied = _buffers.framebuffer != 0 && glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return copied;
}

bool LayerTarget::CopyColorTo(GLuint framebuffer) { return Blit(framebuffer, GL_COLOR_BUFFER_BIT); }

bool LayerTarget::CopyTo(GLuint framebuffer) {
  // The layer's stencil is all clear, as a new frame's is: clearing the target's is far cheaper
  // than copying it (a software rasteriser copies depth and stencil together pass by pass).
  bool copied = Blit(framebuffer, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearStencil(0);
  glStencilMask(0xFF);
  glClear(GL_STENCIL_BUFFER_BIT);
  return copied;
}

}  // namespace engine
