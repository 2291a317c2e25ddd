// Facts about this build of the app, fixed when it is compiled.
#pragma once

#include <string>

namespace engine {

// The version players see, e.g. "0.1.0"; set by the build from the project version.
std::string ApplicationVersion();

// True in development builds, which carry the debug panel and other tools players must not get.
bool IsDevelopmentBuild();

}  // namespace engine
