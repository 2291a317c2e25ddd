// Multisampled renderbuffers and the blit that resolves them.
#include "engine/render/multisample_target.h"

#include <algorithm>

namespace engine {

MultisampleTarget::~MultisampleTarget() { Release(); }

bool MultisampleTarget::Create(int samples, int width, int height) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  _samples = std::min(samples, static_cast<int>(most));
  if (_samples < 2 || !Allocate(width, height)) {
    Release();
    _samples = 0;
    return false;
  }
  return true;
}

bool MultisampleTarget::Allocate(int width, int height) {
  Release();
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  glGenRenderbuffers(1, &_color);
  glBindRenderbuffer(GL_RENDERBUFFER, _color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, _width, _height);
  glGenRenderbuffers(1, &_depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, _width, _height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

void MultisampleTarget::Release() {
  if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
  if (_color) glDeleteRenderbuffers(1, &_color);
  if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
  _framebuffer = _color = _depthStencil = 0;
}

void MultisampleTarget::Bind(int width, int height) {
  // A failed reallocation (out of memory) draws straight into the window instead.
  if ((width != _width || height != _height) && !Allocate(width, height)) Release();
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

void MultisampleTarget::ResolveToWindow() {
  if (_framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
