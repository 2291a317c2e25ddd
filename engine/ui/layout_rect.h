// LayoutRect: the rectangle of a UI element, placed relative to its parent element's rectangle.
//
//   anchorMin / anchorMax  corners of the anchor box, in the parent's normalised space (0..1)
//   pivot                  the element's own origin, normalised inside its rect
//   sizeDelta              size minus the anchor box's size (the size itself when the anchors meet)
//   anchoredPosition       the pivot's offset from the anchor box's pivot-weighted point
//
// Units are canvas units: screen pixels divided by the canvas's scale factor. "World" for a
// screen-space canvas means screen pixels with the origin at the bottom-left.
//
// The element's Transform carries the result, so code that only knows Transforms (tweens that
// move an effect to a world point, "where is this button" look-ups) sees where the element is:
// the Transform's local x and y are the pivot's position in the parent's local space (relative to
// the parent's pivot) and, under a canvas, its world position is the pivot in screen pixels.
// The Transform is the truth for the position: anchoredPosition is read from it, so moving the
// Transform directly moves the anchored position too. When the parent's rect or the anchors
// change, the Transform is shifted so that the anchored position stays what it was. After a
// reparenting the anchored position is measured afresh, from wherever the Transform now is.
// Local z, rotation and scale are the Transform's own and are applied as they are.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_transform.h"

#include <array>
#include <optional>

namespace engine {

class Canvas;
class Graphic;
class PanelGroup;

class LayoutRect final : public Component {
 public:
  // The LayoutRect on an object, or null. Cheaper than GetComponent: the pointer walk of every
  // UI pass asks it for every element.
  static LayoutRect* Of(const SceneObject& object);

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const;
  Vec2 AnchoredPosition() const;
  void SetAnchorMin(Vec2 value);
  void SetAnchorMax(Vec2 value);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 value);
  void SetSizeDelta(Vec2 value);
  void SetAnchoredPosition(Vec2 value);
  // Anchors at the parent's corners, no offsets: the element fills its parent.
  void Stretch();

  Vec3 LocalScale() const { return GetTransform().LocalScale(); }
  void SetLocalScale(const Vec3& scale) { GetTransform().SetLocalScale(scale); }

  // The rect in the element's own space, relative to its pivot, in canvas units.
  engine::Rect Rect() const;
  Vec2 Size() const {
    const engine::Rect rect = Rect();
    return rect.Max() - rect.Min();
  }
  // Bottom-left, top-left, top-right, bottom-right in screen pixels.
  std::array<Vec3, 4> GetWorldCorners();
  // From the element's local space to screen pixels.
  UiTransform LocalToScreen();
  std::optional<Vec2> ScreenToLocalPoint(Vec2 screen);
  bool ContainsScreenPoint(Vec2 screen);

  // Draw order among siblings: later siblings draw on top (and get the pointer first).
  int SiblingIndex() const { return GetTransform().SiblingIndex(); }
  void SetSiblingIndex(int index) { GetTransform().SetSiblingIndex(index); }
  void SetAsLastSibling() { GetTransform().SetAsLastSibling(); }
  void SetAsFirstSibling() { GetTransform().SetAsFirstSibling(); }

  // The parent element's rect (none when the parent is not a UI element).
  LayoutRect* ParentRect() const;
  // The root canvas above (or on) this element, or null when it is under none.
  Canvas* RootCanvas() const;
  // The UI components registered on this element's object.
  Graphic* GetGraphic() const { return _graphic.Get(); }
  PanelGroup* GetPanelGroup() const { return _group.Get(); }
  Canvas* GetCanvas() const { return _canvas.Get(); }

  // Brings the Transform up to date with the layout, for this element or its whole subtree.
  // Every UI pass does it; setters do it at once, so callers rarely need to.
  void SyncTransform();
  void SyncTransformSubtree();

  // Counts layout elements created, so a layout pass knows when there is something new.
  static uint64_t StructureRevision() { return s_structureRevision; }

 protected:
  void Awake() override;

 private:
  // The search behind Of, over the object's components.
  static LayoutRect* Find(const SceneObject& object);
  friend class Canvas;
  friend class Graphic;
  friend class PanelGroup;
  friend class UiTree;

  bool IsCanvasRoot() const;
  engine::Rect ParentRectValue() const;
  engine::Rect RectIn(const engine::Rect& parentRect) const;
  Vec2 AnchorReference(const engine::Rect& parentRect) const;
  // Re-bases the Transform on the current parent rect; returns this element's rect.
  engine::Rect Resolve(const engine::Rect& parentRect);
  // Placement and rect of this element, resolving the chain of parents from the root down.
  void ResolveChain(UiTransform& toScreen, engine::Rect& rect);
  void SyncSubtree(const engine::Rect& parentRect);

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _sizeDelta{100.0f};
  // The anchor reference point the Transform's local position was last measured against, and
  // the parent it belonged to.
  Vec2 _reference{0.0f};
  const Transform* _referenceParent = nullptr;
  bool _hasReference = false;

  Ref<Graphic> _graphic;
  Ref<PanelGroup> _group;
  Ref<Canvas> _canvas;

  static inline uint64_t s_structureRevision = 0;
};

}  // namespace engine
