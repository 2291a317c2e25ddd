// Multisampled renderbuffers and the blit that resolves them.
#include "engine/render/multisample_target.h"

#include <algorithm>

namespace engine {

// Needs the GL context still current if buffers are held; with none held, no GL call is made.
MultisampleTarget::~MultisampleTarget() { _buffers.Release(); }

bool MultisampleTarget::Create(int samples, int width, int height) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Asking for 8 where the driver offers 4 gives 4; a result below 2 counts as failure, without
  // allocating.
  _samples = std::min(samples, static_cast<int>(most));
  bool made = _samples >= 2 && _buffers.Allocate(_samples, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!made) {
    // Also drops buffers from an earlier Create when the sample count ruled out a new allocation.
    _buffers.Release();
    _samples = 0;
  }
  return made;
}

void MultisampleTarget::Bind(int width, int height) {
  // A failed reallocation (out of memory) draws straight into the window instead.
  if (width != _buffers.width || height != _buffers.height) _buffers.Allocate(_samples, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, _buffers.framebuffer);
}

// Only colour is copied. Without buffers the frame was already drawn into the window, so there is
// nothing to resolve.
void MultisampleTarget::ResolveToWindow() {
  if (_buffers.framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _buffers.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _buffers.width, _buffers.height, 0, 0, _buffers.width, _buffers.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
