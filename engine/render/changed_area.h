// The part of the screen where two frame records can differ. A frame is drawn whole into a
// buffer the renderer keeps; the next frame redraws only inside the rectangle that covers
// everything that changed since (a car driving, a label counting), and the kept buffer already
// holds the rest of the picture exactly as a full redraw would. On a software rasteriser the
// standing lot and its dressing are most of a frame's pixels, and a drive changes a small part.
//
// A pixel outside the rectangle is covered by the same meshes, outlines and sprite triangles,
// in the same order, in both records, so it is drawn the same: meshes are matched by their
// drawing component, a changed one adds where it was and where it is now; sprite runs (world
// labels, particles, the UI) are compared triangle by triangle.
#pragma once

#include "engine/core/math.h"
#include "engine/render/frame_record.h"

#include <algorithm>
#include <functional>

namespace engine {

// Pixels [x0, x1) x [y0, y1), origin at the bottom left as GL's scissor has it.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  void Add(const PixelRect& other);
  bool Overlaps(const PixelRect& o) const {
    return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool operator==(const PixelRect&) const = default;
};

struct ChangedArea {
  bool whole = false;  // everything may differ: the view, the size or the passes changed
  PixelRect rect;      // otherwise: where the records can differ; empty when they draw the same
};

// A mesh's extent in its own units, by mesh key; false when the mesh is no longer known (a
// custom mesh let go), and then the whole screen counts as changed.
using MeshExtent = std::function<bool(int meshKey, Vec3& min, Vec3& max)>;

// Where a box in a space that `toClip` takes to clip space lands on a width x height screen,
// with a pixel of margin; the whole screen when part of it lies at or behind the eye.
PixelRect ScreenRectOf(const Mat4& toClip, Vec3 min, Vec3 max, int width, int height);

// Where `now` can draw differently from `before`, clamped to the screen.
ChangedArea FindChangedArea(const FrameRecord& before, const FrameRecord& now, const MeshExtent& extent);

}  // namespace engine
