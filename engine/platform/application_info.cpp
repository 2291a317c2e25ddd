// Reads the build's compile definitions, so the rest of the code asks a function instead of
// checking macros (and can't misspell one into a silently false #ifdef).
#include "engine/platform/application_info.h"

#ifndef VELMORA_APP_VERSION
#error "VELMORA_APP_VERSION must be defined by the build"
#endif

namespace engine {

std::string ApplicationVersion() { return VELMORA_APP_VERSION; }

bool IsDevelopmentBuild() {
#ifdef VELMORA_DEVELOPMENT_BUILD
  return true;
#else
  return false;
#endif
}

}  // namespace engine
