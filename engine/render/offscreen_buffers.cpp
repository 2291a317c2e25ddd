// Making and freeing the offscreen renderbuffers.
#include "engine/render/offscreen_buffers.h"

#include <algorithm>

namespace engine {

// The old contents are lost even at an unchanged size, so callers compare sizes first.
bool OffscreenBuffers::Allocate(int samples, int newWidth, int newHeight) {
  Release();
  // The clamped size is what gets stored: after a request for 0 x 0 the fields read 1 x 1.
  width = std::max(newWidth, 1);
  height = std::max(newHeight, 1);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // This also zeroes the size, so a caller comparing it with a real drawable sees a mismatch and
  // tries again.
  Release();
  return false;
}

void OffscreenBuffers::Release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
  // Zeroed names make a second Release do nothing, so an owner's destructor may follow a failed
  // Allocate.
  framebuffer = color = depthStencil = 0;
  width = height = 0;
}

}  // namespace engine
