// Process-wide screen metrics.
#include "engine/core/screen.h"

namespace engine {
namespace {

// Keeps one set of screen metrics in a function-local static, built on first use and shared by all
// callers. SetSize raises each side to at least 1 and overwrites the safe area, so a custom area
// has to be set after the size.
struct ScreenState {
  int width = 1080;
  int height = 1920;
  float dpi = 420;
  Rect safeArea{0, 0, 1080, 1920};
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }
Rect Screen::SafeArea() { return State().safeArea; }

void Screen::SetSize(int width, int height) {
  auto& s = State();
  s.width = width < 1 ? 1 : width;
  s.height = height < 1 ? 1 : height;
  s.safeArea = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }
void Screen::SetDpi(float dpi) { State().dpi = dpi; }

}  // namespace engine
