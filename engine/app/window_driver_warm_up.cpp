// Helper contexts that fill the driver's shader cache before the first frame.
#include "engine/app/window_driver_warm_up.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

namespace engine {
namespace {

// Few helpers, each drawing a part or two: every context a helper opens costs the window's
// thread time too (its swaps and events wait on the display while contexts come and go), and on
// a machine already busy more helpers only take turns. Six, so that each of the six lit-mesh
// parts is the first its helper draws: one drawn after another lit part in the same context got
// code the window's context did not find in the cache, and its own warm-up compiled it again.
constexpr unsigned kMostHelpers = 6;

// SDL swaps the process's X error handler in and out round a context's creation: two helpers
// doing that at once could leave SDL's temporary one in place for good. The display serves such
// calls one at a time anyway.
std::mutex g_contextCalls;

// Draws the parts `first`, `first + step`, ... What went wrong goes into the outcome's problem,
// to be logged by the window's thread: the log's listeners belong to the game, which runs on
// that thread alone.
void WarmUpParts(SDL_Window* window, int first, int step, int width, int height, DriverWarmUp::Outcome& outcome) {
  // Created on this thread, so current here and sharing nothing with the window's context.
  SDL_GLContext context = nullptr;
  {
    std::lock_guard lock(g_contextCalls);
    context = SDL_GL_CreateContext(window);
  }
  if (!context) {
    outcome.problem = std::string("no helper context for the driver's warm-up: ") + SDL_GetError();
    return;
  }
  try {
    Renderer renderer;
    renderer.InitializeForWarmUp();
    for (int part = first; part < Renderer::kWarmUpParts; part += step) {
      renderer.WarmUpPart(part, width, height);
      ++outcome.partsDrawn;
    }
  } catch (const std::exception& error) {
    outcome.problem = std::string("the driver's warm-up stopped: ") + error.what();
  }
  std::lock_guard lock(g_contextCalls);
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
}

}  // namespace

DriverWarmUp::DriverWarmUp(void* sdlWindow, int width, int height) : _started(std::chrono::steady_clock::now()) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  // A helper on a machine of one core would only take turns with the window's thread.
  const unsigned cores = std::thread::hardware_concurrency();
  const int helpers = static_cast<int>(cores < 2 ? 0 : std::min(kMostHelpers, cores - 1));
  _outcomes.resize(static_cast<size_t>(helpers));
  for (int helper = 0; helper < helpers; ++helper)
    _helpers.emplace_back(WarmUpParts, window, helper, helpers, width, height,
                          std::ref(_outcomes[static_cast<size_t>(helper)]));
}

DriverWarmUp::~DriverWarmUp() {
  for (std::thread& helper : _helpers) helper.join();
  if (_helpers.empty()) return;
  int parts = 0;
  for (const Outcome& outcome : _outcomes) parts += outcome.partsDrawn;
  Logger::Message(fmt::format("the driver's code for {} of {} parts of the drawing states compiled on {} helpers in {:.0f} ms",
                              parts, Renderer::kWarmUpParts, _helpers.size(),
                              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _started).count()));
  // Every helper meets the same trouble, as a rule: said once.
  for (const Outcome& outcome : _outcomes)
    if (!outcome.problem.empty()) {
      Logger::Message(outcome.problem + "; the first frames compile the rest themselves");
      break;
    }
}

}  // namespace engine
