// Which opaque meshes of a frame have held still long enough to be drawn once into a kept layer
// (colour and depth) instead of every frame. During a drive one car moves and the rest of the lot
// stands; on a software rasteriser re-drawing the standing lot (tens of thousands of triangles
// and most of the screen's pixels) was nearly all of a frame's cost. The kept layer is copied in
// at the start of each frame and only the meshes still moving are drawn over it; the depth test
// puts them in front of or behind the kept ones exactly as if everything had been drawn.
//
// See-through and outline-masked meshes are never kept: the former must blend over everything
// opaque, the latter write the stencil. Nothing is kept while the view moves, so a panning camera
// costs what it did before and no layer is drawn only to be thrown away.
#pragma once

#include "engine/render/frame_record.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {

class SettledMeshes {
 public:
  // A third of a second at 30 frames a second: a car that stops joins the layer soon, and a
  // mesh that changes every few frames never makes the layer be drawn again each time.
  static constexpr int kSettleFrames = 10;

  // What one camera's view is drawn with; a change makes the kept layer useless.
  struct View {
    Mat4 viewProjection{1};
    Vec4 background{0};
    int width = 0, height = 0;
    bool operator==(const View&) const = default;
  };

  struct Plan {
    bool useLayer = false;      // the layer's meshes come from the kept copy
    bool redrawLayer = false;   // the kept copy must be drawn anew first (its members changed)
    std::vector<bool> inLayer;  // per mesh given to Update
  };

  explicit SettledMeshes(int settleFrames = kSettleFrames) : _settleFrames(settleFrames) {}

  // Called once per drawn frame with the view and its meshes in draw order (each with a
  // non-zero owner unique in the frame; owner 0 is never kept).
  const Plan& Update(const View& view, std::span<const FrameRecord::Mesh> meshes);
  // The plan Update gave last.
  const Plan& LastPlan() const { return _plan; }
  // The kept copy is lost or was not drawn (another framebuffer, a failed copy): the next frame
  // that uses a layer draws it anew.
  void Forget() { _layerDrawn = false; }
  // Forget, and let nothing count as settled until it has held still again.
  void Reset();

 private:
  struct Seen {
    FrameRecord::Mesh last;
    int stillFrames = 0;
    uint64_t frame = 0;
  };
  int _settleFrames;
  uint64_t _frame = 0;
  View _view;
  int _viewStillFrames = -1;
  std::unordered_map<uint64_t, Seen> _seen;
  std::vector<uint64_t> _members;  // owners drawn into the kept copy, sorted
  std::vector<uint64_t> _candidates;
  bool _layerDrawn = false;
  Plan _plan;
};

}  // namespace engine
