// SafeArea: fits its element to the screen's safe area (the part not under notches, rounded
// corners or system bars) by setting its anchors, and fits it again on the first frame after the
// screen's size or safe area changes (a rotation, a resized window). The anchors are computed in
// the parent's rect, so under a full-screen parent (the canvas) they are simply the safe area
// divided by the screen size. The offsets are left alone: with zero size delta and anchored
// position the element covers the safe area exactly, and offsets act as margins.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"

namespace engine {

class SafeArea : public Component {
 public:
  // Fits the anchors to the current safe area now.
  void Apply();
  const Rect& LastAppliedArea() const { return _lastArea; }

 protected:
  void Awake() override { Apply(); }
  void Update() override;

 private:
  Rect _lastArea;
  int _lastWidth = 0;
  int _lastHeight = 0;
};

}  // namespace engine
