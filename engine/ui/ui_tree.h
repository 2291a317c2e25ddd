// The one walk over a canvas's elements in draw order that layout, drawing and pointer hit
// testing all share, so what is drawn on top is exactly what gets the pointer first.
//
// Draw order: a parent before its children, children in their Transform order (a later sibling
// over an earlier one). Inactive objects and their subtrees are skipped, and so are children
// without a LayoutRect (they are not UI elements). Each element's rect and Transform are
// resolved against its parent on the way down.
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/panel_group.h"

namespace engine {

struct UiNode {
  LayoutRect& rect;
  const UiTransform& toScreen;
  const Rect& localRect;
  const PanelGroup::Effect& groups;  // the combined effect of the groups on and above it
};

class UiTree {
 public:
  // Calls visit(const UiNode&) for every active element of the canvas, in draw order.
  template <class F>
  static void Walk(Canvas& canvas, F&& visit) {
    if (!canvas.IsAlive()) return;
    canvas.DriveRoot();
    LayoutRect& root = canvas.RectTransform();
    UiTransform placement = canvas.ScreenPlacement();
    Rect rect = canvas.CanvasRect();
    PanelGroup::Effect groups = PanelGroup::EffectOn(root.GetSceneObject());
    WalkNode(root, placement, rect, groups, visit);
  }

 private:
  template <class F>
  static void WalkNode(LayoutRect& node, const UiTransform& toScreen, const Rect& rect,
                       const PanelGroup::Effect& groups, F& visit) {
    visit(UiNode{node, toScreen, rect, groups});
    const auto& children = node.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
      const SceneObject& child = children[i]->Owner();
      if (!child.ActiveSelf()) continue;
      LayoutRect* childRect = LayoutRect::Of(child);
      if (!childRect) continue;
      Rect resolved = childRect->Resolve(rect);
      const Transform& t = childRect->GetTransform();
      UiTransform placement = toScreen.Then(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
      PanelGroup::Effect effect = groups.Under(childRect->_group.Get());
      WalkNode(*childRect, placement, resolved, effect, visit);
    }
  }
};

}  // namespace engine
