// The kept layer's renderbuffers and the copy out of them.
#include "engine/render/layer_target.h"

#include <algorithm>

namespace engine {

LayerTarget::~LayerTarget() { Release(); }

bool LayerTarget::Allocate(int width, int height) {
  Release();
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  glGenRenderbuffers(1, &_color);
  glBindRenderbuffer(GL_RENDERBUFFER, _color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
  glGenRenderbuffers(1, &_depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
  // The window's own depth and stencil (24 + 8 bits); a copy between unlike formats is refused.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Release();
  return false;
}

void LayerTarget::Release() {
  if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
  if (_color) glDeleteRenderbuffers(1, &_color);
  if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
  _framebuffer = _color = _depthStencil = 0;
  _width = _height = 0;
}

bool LayerTarget::Bind(int width, int height) {
  if (_framebuffer && width == _width && height == _height) {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return true;
  }
  return Allocate(width, height);
}

bool LayerTarget::CopyTo(GLuint framebuffer) {
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // The layer's stencil is all clear, as a new frame's is: clearing the target's is far cheaper
  // than copying it (a software rasteriser copies depth and stencil together pass by pass).
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  bool copied = _framebuffer != 0 && glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glClearStencil(0);
  glStencilMask(0xFF);
  glClear(GL_STENCIL_BUFFER_BIT);
  return copied;
}

}  // namespace engine
