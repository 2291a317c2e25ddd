// Compiles a software rasteriser's code for the renderer's drawing states on helper threads
// while the window's own thread builds the first scene.
//
// On a software rasteriser the first draw in each state compiles its code (tens of milliseconds
// apiece, a hundred for the first on a first launch), on the thread that draws. A few helpers
// each open a context of their own on the window and draw some parts of the renderer's warm-up
// out of sight (Renderer::WarmUpPart), side by side; the driver keeps the code it compiles in
// its shader cache on disk, where the window's context finds it when its first frame and its
// own warm-up draw the same states. The helpers' contexts share nothing with the window's and
// draw no pixel.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class DriverWarmUp {
 public:
  // Starts the helpers for a window (SDL_Window*) whose drawable is width x height pixels.
  DriverWarmUp(void* sdlWindow, int width, int height);
  // Waits for the helpers, then logs how many parts they drew in what time and what kept them
  // from the rest, if anything did.
  ~DriverWarmUp();
  DriverWarmUp(const DriverWarmUp&) = delete;
  DriverWarmUp& operator=(const DriverWarmUp&) = delete;

  // What one helper did, read once it has ended.
  struct Outcome {
    int partsDrawn = 0;
    std::string problem;  // empty when it went well
  };

 private:
  std::chrono::steady_clock::time_point _started;
  std::vector<std::thread> _helpers;
  std::vector<Outcome> _outcomes;  // one per helper
};

}  // namespace engine
