// The floor the game's memory and start-up are measured against: an SDL2 window of the game's
// size with the same OpenGL 3.3 core context (double-buffered, 24-bit depth, 8-bit stencil)
// that only clears and presents at 30 frames a second. Whatever the driver and SDL cost on their
// own shows here; the game's figures above these are the game's. Logs the first frame like the
// game does, so tools/perf/window_metrics.sh measures both. Ends on window close or SIGTERM.
//
// Built a second time as one_program_window (ONE_PROGRAM defined): the same window that also
// compiles one trivial program and draws one small triangle with it every frame. Its memory above
// the bare window is what any GL program at all costs on this driver (a software rasteriser pages
// in its shader compiler for the first one), a floor no renderer of ours can go below. Given a
// count N, it compiles N programs that differ in their colour and draws a triangle with each,
// which shows what every further program costs.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

volatile std::sig_atomic_t g_quit = 0;
extern "C" void OnSignal(int) { g_quit = 1; }

#ifdef ONE_PROGRAM
// A triangle from the vertex index alone (no buffers) in a flat colour of red `n`.
GLuint TrivialProgram(int n) {
  const char* vertex =
      "#version 330 core\n"
      "void main() { gl_Position = vec4(vec2(gl_VertexID % 2, gl_VertexID / 2) * 0.1 - 0.9, 0.0, 1.0); }\n";
  const std::string fragment =
      "#version 330 core\n"
      "out vec4 color;\n"
      "void main() { color = vec4(" +
      std::to_string(n % 256) + ".0 / 255.0, 0.8, 0.2, 1.0); }\n";
  GLuint program = glCreateProgram();
  for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment.c_str()}}) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) std::fprintf(stderr, "the trivial program does not link\n");
  return program;
}
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  const auto started = std::chrono::steady_clock::now();
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "cannot open an OpenGL 3.3 window: %s\n", SDL_GetError());
    return 1;
  }
#ifdef ONE_PROGRAM
  std::vector<GLuint> programs;
  for (int n = 0, count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1; n < count; ++n)
    programs.push_back(TrivialProgram(n));
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
#endif
  bool first = true;
  auto deadline = std::chrono::steady_clock::now();
  while (!g_quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) g_quit = 1;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.2f, 0.3f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
#ifdef ONE_PROGRAM
    glBindVertexArray(vertexArray);
    for (GLuint program : programs) {
      glUseProgram(program);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
#endif
    SDL_GL_SwapWindow(window);
    if (first) {
      first = false;
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      std::printf("first frame presented after %.0f ms (since main)\n", ms);
      std::fflush(stdout);
    }
    deadline += std::chrono::milliseconds(33);
    std::this_thread::sleep_until(deadline);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
