// Tracking how long each opaque mesh has held still.
#include "engine/render/settled_meshes.h"

#include <algorithm>

namespace engine {

// The -1 makes the next Update take its view as new, whatever _view still holds.
void SettledMeshes::Reset() {
  _seen.clear();
  _members.clear();
  _viewStillFrames = -1;
  _layerDrawn = false;
}

const SettledMeshes::Plan& SettledMeshes::Update(const View& view, std::span<const FrameRecord::Mesh> meshes) {
  ++_frame;
  if (_viewStillFrames >= 0 && view == _view) {
    ++_viewStillFrames;
  } else {
    _view = view;
    _viewStillFrames = 0;
    _layerDrawn = false;
  }
  _plan.inLayer.assign(meshes.size(), false);
  _candidates.clear();
  for (size_t i = 0; i < meshes.size(); ++i) {
    const FrameRecord::Mesh& mesh = meshes[i];
    if (mesh.owner == 0 || mesh.blend || mesh.stencil) continue;
    Seen& seen = _seen[mesh.owner];
    // An owner met twice in one frame fails the frame test the second time, so its count restarts.
    bool still = seen.frame + 1 == _frame && seen.last == mesh;
    seen.stillFrames = still ? seen.stillFrames + 1 : 0;
    seen.last = mesh;
    seen.frame = _frame;
    // If _settleFrames were 3, a mesh first seen in frame 10 and unchanged since would join in
    // frame 13, provided the view had held as long.
    if (seen.stillFrames >= _settleFrames && _viewStillFrames >= _settleFrames) {
      _plan.inLayer[i] = true;
      _candidates.push_back(mesh.owner);
    }
  }
  // Owners not in this frame are gone (or hidden): they start again when they come back.
  std::erase_if(_seen, [&](const auto& entry) { return entry.second.frame != _frame; });

  // Sorted, so that a mere change in mesh order does not force a redraw.
  std::sort(_candidates.begin(), _candidates.end());
  _plan.useLayer = !_candidates.empty();
  _plan.redrawLayer = _plan.useLayer && (!_layerDrawn || _candidates != _members);
  _members.swap(_candidates);
  // Counts the layer as drawn already, so the caller must act on redrawLayer now; the next plan
  // won't repeat it.
  _layerDrawn = _plan.useLayer;
  return _plan;
}

}  // namespace engine
