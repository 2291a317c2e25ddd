// The screen the game is shown on: its size in pixels, its safe area (the part not covered by
// notches or system bars) and its density. The windowed app keeps it up to date; headless runs
// use a portrait phone screen of 1080 x 1920 unless a test says otherwise.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  // In pixels, origin at the bottom-left corner like every screen position.
  static Rect SafeArea();

  // Sets the size; the safe area becomes the whole screen.
  static void SetSize(int width, int height);
  static void SetSafeArea(const Rect& area);
  static void SetDpi(float dpi);
};

}  // namespace engine
