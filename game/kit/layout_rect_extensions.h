// One-coordinate setters for layout rectangles, and their centre and size in world space.
#pragma once

#include "engine/ui/layout_rect.h"

#include <algorithm>

// Adjusts a layout rectangle through its own setters and measures it from its world corners. The
// single-axis setters read the current pair, replace one coordinate and write both back, so the
// other axis keeps its value. Nothing is stored here; the rectangle holds all the state.
class LayoutRectExtensions {
 public:
  using Rect = engine::LayoutRect;
  static void SetAnchorMin(Rect& r, float x, float y) { r.SetAnchorMin({x, y}); }
  // With a minimum anchor of (0.2, 0.5), passing x = 0 writes (0, 0.5).
  static void SetAnchorMinX(Rect& r, float x) { r.SetAnchorMin({x, r.AnchorMin().y}); }
  static void SetAnchorMinY(Rect& r, float y) { r.SetAnchorMin({r.AnchorMin().x, y}); }
  static void SetAnchorMax(Rect& r, float x, float y) { r.SetAnchorMax({x, y}); }
  static void SetAnchorMaxX(Rect& r, float x) { r.SetAnchorMax({x, r.AnchorMax().y}); }
  static void SetAnchorMaxY(Rect& r, float y) { r.SetAnchorMax({r.AnchorMax().x, y}); }
  static void SetPivot(Rect& r, float x, float y) { r.SetPivot({x, y}); }
  static void SetPivotX(Rect& r, float x) { r.SetPivot({x, r.Pivot().y}); }
  static void SetPivotY(Rect& r, float y) { r.SetPivot({r.Pivot().x, y}); }
  static void SetSizeDelta(Rect& r, float x, float y) { r.SetSizeDelta({x, y}); }
  static void SetSizeDeltaX(Rect& r, float x) { r.SetSizeDelta({x, r.SizeDelta().y}); }
  static void SetSizeDeltaY(Rect& r, float y) { r.SetSizeDelta({r.SizeDelta().x, y}); }
  static void SetAnchoredPosition(Rect& r, float x, float y) { r.SetAnchoredPosition({x, y}); }
  static void SetAnchoredPositionX(Rect& r, float x) { r.SetAnchoredPosition({x, r.AnchoredPosition().y}); }
  static void SetAnchoredPositionY(Rect& r, float y) { r.SetAnchoredPosition({r.AnchoredPosition().x, y}); }

  // The mean of the four world corners.
  static engine::Vec3 GetWorldCenter(Rect& r) {
    auto corners = r.GetWorldCorners();
    // This is the middle of the rectangle, wherever its pivot lies: corners (0,0), (0,2), (4,2)
    // and (4,0) sum to (8,4) and give (2,1).
    return (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0f;
  }
  // Width and height of the world corners' bounding box.
  static engine::Vec2 GetWorldSize(Rect& r) {
    auto c = r.GetWorldCorners();
    // Taking extremes over all four corners needs no corner order and copes with rotation: a 4 by
    // 2 rectangle turned a quarter in its plane reports 2 by 4.
    float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {maxX - minX, maxY - minY};
  }
};
