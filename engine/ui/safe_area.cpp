// Safe-area fitting.
#include "engine/ui/safe_area.h"

#include "engine/core/scene_object.h"
#include "engine/ui/layout_rect.h"

namespace engine {

// Checks each frame against the values kept by the last Apply, so the anchors are rewritten only
// when one of them differs.
void SafeArea::Update() {
  if (Screen::SafeArea() != _lastArea || Screen::Width() != _lastWidth || Screen::Height() != _lastHeight) Apply();
}

void SafeArea::Apply() {
  Rect area = Screen::SafeArea();
  _lastArea = area;
  _lastWidth = Screen::Width();
  _lastHeight = Screen::Height();
  LayoutRect& rect = GetSceneObject().GetOrAddComponent<LayoutRect>();

  Vec2 anchorMin(area.x / static_cast<float>(_lastWidth), area.y / static_cast<float>(_lastHeight));
  Vec2 anchorMax((area.x + area.width) / static_cast<float>(_lastWidth),
                 (area.y + area.height) / static_cast<float>(_lastHeight));
  if (LayoutRect* parent = rect.ParentRect()) {
    // The safe area's corners in the parent's rect.
    UiTransform placement = parent->LocalToScreen();
    Rect parentRect = parent->Rect();
    auto low = placement.ScreenToLocal(area.Min());
    auto high = placement.ScreenToLocal(area.Max());
    // The division below needs a parent with area and both corners mapped; failing that, the plain
    // screen fractions computed above are used.
    if (low && high && parentRect.width > 0 && parentRect.height > 0) {
      Vec2 size(parentRect.width, parentRect.height);
      // Anchors are fractions of the parent's rect: if it starts at x = -540 and is 1080 wide,
      // local x -540 gives 0 and 540 gives 1.
      anchorMin = (*low - parentRect.Min()) / size;
      anchorMax = (*high - parentRect.Min()) / size;
    }
  }
  rect.SetAnchors(anchorMin, anchorMax);
}

}  // namespace engine
