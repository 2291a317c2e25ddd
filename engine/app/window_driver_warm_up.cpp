// Helper contexts that fill the driver's shader cache before the first frame.
#include "engine/app/window_driver_warm_up.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"

#include <SDL.h>

#include <exception>
#include <functional>
#include <string>

namespace engine {
namespace {

// What went wrong goes into `problem`, to be logged by the window's thread: the log's listeners
// belong to the game, which runs on that thread alone.
void WarmUpPart(SDL_Window* window, int part, int width, int height, std::string& problem) {
  // Created on this thread, so current here and sharing nothing with the window's context.
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    problem = std::string("no helper context for the driver's warm-up: ") + SDL_GetError();
    return;
  }
  try {
    Renderer renderer;
    renderer.InitializeForWarmUp();
    renderer.WarmUpPart(part, width, height);
  } catch (const std::exception& error) {
    problem = std::string("the driver's warm-up stopped: ") + error.what();
  }
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
}

}  // namespace

DriverWarmUp::DriverWarmUp(void* sdlWindow, int width, int height) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  _problems.resize(Renderer::kWarmUpParts);
  for (int part = 0; part < Renderer::kWarmUpParts; ++part)
    _helpers.emplace_back(WarmUpPart, window, part, width, height, std::ref(_problems[static_cast<size_t>(part)]));
}

DriverWarmUp::~DriverWarmUp() {
  for (std::thread& helper : _helpers) helper.join();
  // Every helper meets the same trouble, as a rule: said once.
  for (const std::string& problem : _problems)
    if (!problem.empty()) {
      Logger::Message(problem + "; the first frames compile the driver's code themselves");
      break;
    }
}

}  // namespace engine
