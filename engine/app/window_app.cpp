// SDL2 window, GL context, event pump and paced frame loop.
#include "engine/app/window_app.h"

#include "engine/app/window_debug_panel.h"
#include "engine/app/window_driver_warm_up.h"
#include "engine/audio/audio.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/application_events.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/heap_trim.h"
#include "engine/render/gl_driver.h"
#include "engine/render/multisample_target.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesher.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <future>
#include <stdexcept>
#include <thread>

#ifdef __linux__
#include <time.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#endif

namespace engine {
namespace {

std::atomic<bool> g_signalQuit{false};

// Set when the first frame of the process has been presented, so the start-up time is logged once.
bool g_firstFramePresented = false;
// Captured while the program is loaded: the fallback measure of "process start".
const auto g_loadTime = std::chrono::steady_clock::now();

// Seconds since the process started. On Linux the kernel's start time also covers the dynamic
// loader and static initialisers, which happen before anything of ours runs; elsewhere the
// time since this file's statics were initialised.
double SecondsSinceProcessStart() {
#ifdef __linux__
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces, so fields are counted after its ')':
  // starttime (clock ticks since boot) is field 22 overall, the 20th after the name.
  auto close = stat.rfind(')');
  timespec boot{};
  long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (close != std::string::npos && ticksPerSecond > 0 && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    int read = 0;
    while (read < 20 && fields >> field) ++read;
    char* end = nullptr;
    double ticks = read == 20 ? std::strtod(field.c_str(), &end) : 0;
    if (end && end != field.c_str() && *end == '\0') {
      double started = ticks / static_cast<double>(ticksPerSecond);
      double now = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
      if (now >= started) return now - started;
    }
  }
#endif
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_loadTime).count();
}

extern "C" void OnTerminationSignal(int) { g_signalQuit = true; }

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

KeyCode ToKeyCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_AC_BACK:  // a phone's back key
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_BACKQUOTE:
      return KeyCode::BackQuote;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

}  // namespace

Vec4 FramePixels::At(int x, int y) const {
  int row = height - 1 - y;
  size_t i = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

void WindowApp::UseSystemDataFolder(const std::string& organisation, const std::string& application) {
  char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
  if (!path) throw std::runtime_error(std::string("no per-user data folder: ") + SDL_GetError());
  std::string folder = path;
  SDL_free(path);
  SetDataFolder(folder);
}

WindowApp::WindowApp(WindowAppSettings settings) : _settings(std::move(settings)) {}

WindowApp::~WindowApp() {
  // The device's thread renders the world's mixer: it stops before SDL goes.
  if (Audio* audio = _world.FindSystem<Audio>()) audio->AttachDevice(nullptr);
  _driverWarmUp.reset();
  _debugPanel.reset();
  _multisampleTarget.reset();
  _renderer.reset();
  if (_glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
  if (_window) SDL_Quit();
}

void WindowApp::Open() {
  // The renderer's font atlas is baked while SDL and the driver load, which takes far longer.
  // Nothing else reads fonts before the renderer is set up.
  std::future<void> atlasBaked = std::async(std::launch::async, [] { RendererFontAtlas(); });
  // We handle SIGINT/SIGTERM ourselves so the quit event is sent before the loop ends.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Touches arrive as touches; synthesized mouse events would double every tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
  InstallSignalHandlers();

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

  // A plain window: multisampling, if any, is an offscreen buffer chosen once the driver is known,
  // so a software rasteriser never gets a multisampled window and no second context is needed.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_Window* window = SDL_CreateWindow(_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        _settings.width, _settings.height, flags);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::string error = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    throw std::runtime_error("cannot open an OpenGL 3.3 window: " + error);
  }
  _window = window;
  _glContext = context;
  ApplyFrameSettings();
  UpdateDrawableSize();
  std::string glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ChooseMultisampling(glRenderer);
  // Only a software rasteriser is asked: there redrawing the unchanged part of a frame is what
  // costs, and its window keeps its back buffer; a GPU's swap chain may rotate buffers instead.
  // Asked before the driver's helpers start: while they hold contexts on the window, its swaps
  // wait for them.
  _backBufferKept = !_multisampled && IsSoftwareRasterizer(glRenderer) && BackBufferOutlivesSwap();
  atlasBaked.get();
  if (_settings.warmUpDriverOnHelpers && IsSoftwareRasterizer(glRenderer))
    _driverWarmUp = std::make_unique<DriverWarmUp>(_window, _drawableWidth, _drawableHeight);
  _renderer = std::make_unique<Renderer>();
  _renderer->Initialize();
  _renderer->SetTargetKeepsFrames(_backBufferKept);
  _debugPanel = std::make_unique<WindowDebugPanel>(_window, _glContext);
  // Opened once the first frame is on screen: asking the system for a device can take a
  // tenth of a second (the sound server is tried first), and the first scene makes no sound.
  _audioPending = _settings.audio;
  Logger::Message(fmt::format("window {}x{} (drawable {}x{}), {}, multisampling {}", _windowWidth, _windowHeight,
                              _drawableWidth, _drawableHeight, glRenderer,
                              _multisampled            ? fmt::format("{}x offscreen", _multisampleTarget->Samples())
                              : !_settings.multisample ? std::string("off")
                                                       : std::string("off (software rasteriser)")));
  if (_backBufferKept) Logger::Message("the window keeps its picture between frames; frames redraw what changed");
}

bool WindowApp::BackBufferOutlivesSwap() {
  // Three presents of near-black, one step of red apart, read back after the second and the
  // third: a back buffer that outlives the swap shows what was drawn last (1, then 2); one of
  // two buffers taking turns shows the frame before (0, then 1), and more buffers older ones.
  auto* window = static_cast<SDL_Window*>(_window);
  auto present = [&](int red) {
    glClearColor(static_cast<float>(red) / 255.0f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  };
  auto backRed = [] {
    uint8_t pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return static_cast<int>(pixel[0]);
  };
  present(0);
  present(1);
  int afterSecond = backRed();
  present(2);
  int afterThird = backRed();
  return afterSecond == 1 && afterThird == 2;
}

void WindowApp::OpenAudio() {
  Audio& audio = Audio::Of(_world);
  std::string why;
  auto device = OpenSdlAudioDevice(audio.GetMixer(), Audio::kDeviceBufferFrames, why);
  if (device)
    audio.AttachDevice(std::move(device));
  else
    Audio::ReportSilent(why);
}

void WindowApp::ChooseMultisampling(const std::string& glRenderer) {
  _multisampled = false;
  if (!_settings.multisample) return;
  if (IsSoftwareRasterizer(glRenderer) && !_settings.multisampleOnSoftware) return;
  auto target = std::make_unique<MultisampleTarget>();
  if (!target->Create(4, _drawableWidth, _drawableHeight)) {
    Logger::Warning("the driver offers no multisampled framebuffer; drawing without multisampling");
    return;
  }
  _multisampleTarget = std::move(target);
  _multisampled = true;
}

void WindowApp::ApplyFrameSettings() {
  _appliedFrameRate = _world.TargetFrameRate();
  const int vSyncCount = _world.VSyncCount();
  if (!_glContext || _appliedVSyncCount == vSyncCount) return;
  _appliedVSyncCount = vSyncCount;
  // Remembered even when refused, so a driver without swap control is asked once per change.
  if (SDL_GL_SetSwapInterval(vSyncCount) != 0 && !_swapControlRefused) {
    _swapControlRefused = true;
    Logger::Message(fmt::format("the driver refused swap interval {} ({}); frames are paced by the frame rate alone",
                                vSyncCount, SDL_GetError()));
  }
}

double WindowApp::FramePeriod() const { return 1.0 / (_appliedFrameRate > 0 ? _appliedFrameRate : 30); }

void WindowApp::UpdateDrawableSize() {
  auto* window = static_cast<SDL_Window*>(_window);
  SDL_GetWindowSize(window, &_windowWidth, &_windowHeight);
  SDL_GL_GetDrawableSize(window, &_drawableWidth, &_drawableHeight);
  if (_drawableWidth != Screen::Width() || _drawableHeight != Screen::Height())
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

Vec2 WindowApp::WindowToScreen(float x, float y) const {
  float sx = _windowWidth > 0 ? static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth) : 1;
  float sy = _windowHeight > 0 ? static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight) : 1;
  return {x * sx, static_cast<float>(_drawableHeight) - y * sy};
}

void WindowApp::PumpEvents() {
  Input& input = Input::Of(_world);
  ApplicationEvents& app = ApplicationEvents::Of(_world);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The testers' panel sees events first and keeps those it uses (a click on its buttons must
    // not also tap the lot); while it is open, every event may change how it looks.
    if (_debugPanel) {
      bool consumed = _debugPanel->HandleEvent(&e);
      if (consumed || _debugPanel->IsActive()) _redrawPending = true;
      if (consumed) continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        _quitRequested = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        app.SendPause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        app.SendPause(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            app.SendPause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            _redrawPending = true;
            app.SendPause(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            app.SendPause(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateDrawableSize();
            _redrawPending = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
            _redrawPending = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            _quitRequested = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode key = ToKeyCode(e.key.keysym.sym);
        if (key == KeyCode::F12 && e.type == SDL_KEYDOWN) {
          // After this frame is drawn; see RunFrame.
          _screenshotPending = true;
        }
        if (key != KeyCode::None) input.QueueKey(key, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.QueueMouseMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        input.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                               WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        Vec2 position(e.tfinger.x * static_cast<float>(_drawableWidth),
                      (1 - e.tfinger.y) * static_cast<float>(_drawableHeight));
        input.QueueTouch(static_cast<int>(e.tfinger.fingerId % 100), phase, position);
        break;
      }
      default:
        break;
    }
  }
  if (g_signalQuit) _quitRequested = true;
}

void WindowApp::HandleQuit() {
  if (_quitSent) return;
  _quitSent = true;
  ApplicationEvents::Of(_world).SendQuit();
}

bool WindowApp::RunFrame(double deltaSeconds) {
  PumpEvents();
  if (_quitRequested) {
    HandleQuit();
    return false;
  }
  _world.Step(deltaSeconds);
  // What this frame (or the start-up before it) set is in effect for this frame's swap.
  ApplyFrameSettings();
  _sinceLastPresent += deltaSeconds;
  bool changed = _renderer->Prepare(_world, _drawableWidth, _drawableHeight);
  bool panelOpen = _debugPanel && _debugPanel->IsActive();
  if (changed || panelOpen || _redrawPending || _screenshotPending || _sinceLastPresent >= kRedrawAtLeastEverySeconds)
    Present();
  if (_audioPending && _framesPresented > 0) {
    _audioPending = false;
    OpenAudio();
  }
  // Compiling the driver's code and uploading a stage free megabytes of heap that the C library
  // would otherwise keep resident for good.
  const RenderStats& stats = _renderer->LastStats();
  if (stats.warmedUp || stats.meshesUploaded > 0 || stats.meshesReleased > 0) {
    auto started = std::chrono::steady_clock::now();
    int64_t returned = ReturnFreedHeap();
    Logger::Message(
        fmt::format("returned {:.1f} MB of freed heap to the system in {:.1f} ms", returned / 1048576.0,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()));
  }
  return true;
}

void WindowApp::Present() {
  // The helpers' code is in the driver's cache once they are done.
  _driverWarmUp.reset();
  if (_multisampleTarget) _multisampleTarget->Bind(_drawableWidth, _drawableHeight);
  // The back buffer still shows the last frame unless the window was exposed or resized since, or
  // the testers' panel was drawn over it.
  _renderer->DrawPrepared(_backBufferKept && !_redrawPending && !_panelDrawnOver && _framesPresented > 0);
  if (_multisampleTarget) _multisampleTarget->ResolveToWindow();
  _panelDrawnOver = _debugPanel && _debugPanel->IsActive();
  if (_debugPanel) _debugPanel->Draw();
  if (_screenshotPending) {
    _screenshotPending = false;
    try {
      Logger::Message("screenshot saved to " + SaveScreenshot().string());
    } catch (const std::exception& error) {
      Logger::Error(std::string("screenshot failed: ") + error.what());
    }
  }
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
  _redrawPending = false;
  _sinceLastPresent = 0;
  ++_framesPresented;
  if (!g_firstFramePresented) {
    g_firstFramePresented = true;
    Logger::Message(fmt::format("first frame presented after {:.0f} ms", SecondsSinceProcessStart() * 1000));
  }
  // How long after the start each scene first reaches the screen: the start-up scene's successor
  // on screen is when a player can first act.
  if (_world.ActiveSceneName() != _presentedScene) {
    _presentedScene = _world.ActiveSceneName();
    Logger::Message(fmt::format("scene \"{}\" first presented after {:.0f} ms", _presentedScene,
                                SecondsSinceProcessStart() * 1000));
  }
}

int WindowApp::Run() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto deadline = last;
  while (true) {
    auto now = Clock::now();
    double delta = std::chrono::duration<double>(now - last).count();
    last = now;
    // A long stall (debugger, window drag) must not turn into one giant step.
    if (delta > 0.25) delta = 0.25;
    if (!RunFrame(delta)) break;
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FramePeriod()));
    deadline += period;
    now = Clock::now();
    // Fallen behind by more than a frame: start counting again from now instead of rushing.
    if (now > deadline + period) deadline = now;
    std::this_thread::sleep_until(deadline);
  }
  return 0;
}

FramePixels WindowApp::ReadFrame() const {
  FramePixels frame;
  frame.width = _drawableWidth;
  frame.height = _drawableHeight;
  frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
  // GL reads bottom-up; keep the image top-down like every picture file.
  size_t rowBytes = static_cast<size_t>(frame.width) * 4;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < frame.height / 2; ++y) {
    uint8_t* a = frame.rgba.data() + static_cast<size_t>(y) * rowBytes;
    uint8_t* b = frame.rgba.data() + static_cast<size_t>(frame.height - 1 - y) * rowBytes;
    std::copy(a, a + rowBytes, row.data());
    std::copy(b, b + rowBytes, a);
    std::copy(row.data(), row.data() + rowBytes, b);
  }
  return frame;
}

std::filesystem::path WindowApp::SaveScreenshot() const {
  FramePixels frame = ReadFrame();
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  auto folder = ScreenshotFolder();
  std::filesystem::create_directories(folder);
  auto file = folder / (std::string("screenshot-") + stamp + ".png");
  for (int n = 2; std::filesystem::exists(file); ++n)
    file = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
  if (!stbi_write_png(file.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4))
    throw std::runtime_error("cannot write " + file.string());
  return file;
}

}  // namespace engine
