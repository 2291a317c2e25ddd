// The windowed application: an SDL2 window with an OpenGL 3.3 core context, the event pump that
// feeds the input module and the application events, and the frame loop paced at the world's
// target frame rate (precise sleeps without drift) with the world's vsync count as the swap
// interval. Both are read again every frame, so settings made by the first scene's start-up, or
// at any later time, reach the window before the next swap. Window close, SIGINT and SIGTERM send
// the quit event and then end the loop, so Run() returns 0. F12 saves a PNG screenshot into the
// screenshot folder beside the data folder.
//
// Every frame steps the world, but a frame is only drawn and presented when its picture would
// differ from the one on screen (see Renderer::Prepare), when the window was exposed or resized,
// when a screenshot is due, and at least once a second whatever happens; an idle screen then
// costs almost nothing. When the window's back buffer outlives the swap (probed once when it
// opens, on a software rasteriser), a drawn frame redraws only the part that changed into it.
#pragma once

#include "engine/core/world.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class DriverWarmUp;
class MultisampleTarget;
class WindowDebugPanel;
class Renderer;

struct WindowAppSettings {
  std::string title = "Velmora";
  int width = 540;  // window size in screen coordinates; the drawable may be larger (high DPI)
  int height = 960;
  // 4x multisampling, into an offscreen buffer resolved into the window each frame. Left off on a
  // software rasteriser, which pays for every sample on the CPU (clearing and resolving four
  // samples a pixel took about half of llvmpipe's frame), unless multisampleOnSoftware is set.
  bool multisample = true;
  bool multisampleOnSoftware = false;
  // On a software rasteriser, helper threads compile the driver's code for the renderer's drawing
  // states while the first scene is built, and the first frame waits for them (see DriverWarmUp).
  bool warmUpDriverOnHelpers = true;
  // Opens the default sound output for the world's mixer (after the first frame is presented);
  // without one the game runs silent.
  bool audio = true;
};

struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top of the image down
  // Colour at a pixel given with the bottom-left origin that screen positions use.
  Vec4 At(int x, int y) const;
};

class WindowApp {
 public:
  explicit WindowApp(WindowAppSettings settings);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  World& GetWorld() { return _world; }
  Renderer& GetRenderer() { return *_renderer; }

  // Points the engine's data folder at the per-user folder SDL gives for this organisation and
  // application (on Linux under ~/.local/share, on a phone the app's private storage).
  static void UseSystemDataFolder(const std::string& organisation, const std::string& application);

  // Opens the window and the GL context; throws with SDL's message when that fails.
  void Open();
  // Loads the first scene (after Open).
  void Start(const std::string& sceneName) { _world.LoadSceneNow(sceneName); }
  // Runs frames until quit is requested; returns the process exit status (0).
  int Run();

  // One iteration of the loop, for tests: events, a step of `deltaSeconds`, then render and
  // present if the picture changed (or a redraw is due). Returns false once quit has been
  // requested.
  bool RunFrame(double deltaSeconds);
  // The settings in effect: the seconds Run() allows each frame (from the world's target frame
  // rate as last applied) and the swap interval last asked of the driver (which may not offer
  // swap control at all, as Xvfb's does not; then frames are paced by the period alone).
  double FramePeriod() const;
  int SwapInterval() const { return _appliedVSyncCount.value_or(0); }
  // Frames drawn and presented so far.
  uint64_t FramesPresented() const { return _framesPresented; }
  // The longest a window goes without being redrawn.
  static constexpr double kRedrawAtLeastEverySeconds = 1.0;
  void RequestQuit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }

  // The back buffer as the last presented frame left it (the software drivers keep it after the
  // swap).
  FramePixels ReadFrame() const;
  std::filesystem::path SaveScreenshot() const;
  bool HasMultisampling() const { return _multisampled; }
  int DrawableWidth() const { return _drawableWidth; }
  int DrawableHeight() const { return _drawableHeight; }
  // Converts a position in window coordinates (origin top-left) to screen pixels (bottom-left).
  Vec2 WindowToScreen(float x, float y) const;

 private:
  void PumpEvents();
  void HandleQuit();
  void UpdateDrawableSize();
  void ChooseMultisampling(const std::string& glRenderer);
  void OpenAudio();
  // Hands the world's target frame rate and vsync count to the pacing and the driver when they
  // differ from what was applied last.
  void ApplyFrameSettings();
  void Present();
  // Whether the back buffer still holds what was drawn into it after a swap (probed once).
  bool BackBufferOutlivesSwap();

  WindowAppSettings _settings;
  World _world;
  std::unique_ptr<Renderer> _renderer;
  std::unique_ptr<MultisampleTarget> _multisampleTarget;
  std::unique_ptr<WindowDebugPanel> _debugPanel;
  std::unique_ptr<DriverWarmUp> _driverWarmUp;  // until the first frame is drawn
  void* _window = nullptr;     // SDL_Window*
  void* _glContext = nullptr;  // SDL_GLContext
  bool _multisampled = false;
  bool _backBufferKept = false;  // by the swap: frames then redraw only what changed
  bool _panelDrawnOver = false;  // the testers' panel drew over the last presented frame
  bool _quitRequested = false;
  bool _quitSent = false;
  bool _screenshotPending = false;
  bool _audioPending = false;  // the device opens after the first presented frame
  int _appliedFrameRate = 0;
  std::optional<int> _appliedVSyncCount;  // none until the window has a context
  bool _swapControlRefused = false;       // said once, not at every change
  bool _redrawPending = true;             // exposed, resized or shown since the last present
  double _sinceLastPresent = 0;           // seconds of frame time
  uint64_t _framesPresented = 0;
  std::string _presentedScene;  // the scene of the last presented frame, to log each scene's first
  int _drawableWidth = 0, _drawableHeight = 0;
  int _windowWidth = 0, _windowHeight = 0;
};

}  // namespace engine
