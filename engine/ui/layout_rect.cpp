// Rect arithmetic of LayoutRect and keeping the Transform in step with it.
#include "engine/ui/layout_rect.h"

#include "engine/ui/canvas.h"

#include <typeinfo>

namespace engine {

LayoutRect* LayoutRect::Of(const SceneObject& object) {
  SceneObject::LayoutSlot& slot = object.Layout();
  if (slot.known && (!slot.rect || slot.rect->IsAlive())) return static_cast<LayoutRect*>(slot.rect);
  slot = {Find(object), true};
  return static_cast<LayoutRect*>(slot.rect);
}

LayoutRect* LayoutRect::Find(const SceneObject& object) {
  // LayoutRect is final, so an exact type check finds it without a dynamic_cast per component.
  // Comparing the type_info addresses is enough inside one binary; the name comparison behind
  // type_info's == (a strcmp per component) is only the fallback for copies in shared libraries.
  const auto& components = object.Components();
  for (const auto& component : components) {
    const Component& held = *component;
    if (&typeid(held) == &typeid(LayoutRect) && held.IsAlive()) return static_cast<LayoutRect*>(component.get());
  }
  for (const auto& component : components) {
    const Component& held = *component;
    if (typeid(held) == typeid(LayoutRect) && held.IsAlive()) return static_cast<LayoutRect*>(component.get());
  }
  return nullptr;
}

void LayoutRect::Awake() {
  ++s_structureRevision;
  SyncTransform();
}

// ---------------------------------------------------------------------------------------------
// Rects

bool LayoutRect::IsCanvasRoot() const { return _canvas && _canvas->IsRootCanvas(); }

LayoutRect* LayoutRect::ParentRect() const {
  SceneObject* parent = GetSceneObject().Parent();
  return parent ? Of(*parent) : nullptr;
}

Canvas* LayoutRect::RootCanvas() const {
  Canvas* found = nullptr;
  for (const SceneObject* o = &GetSceneObject(); o; o = o->Parent())
    if (LayoutRect* r = Of(*o); r && r->_canvas)
      found = r->_canvas.Get();
    else if (Canvas* c = o->GetComponent<Canvas>())
      found = c;  // a canvas not yet awake
  return found;
}

engine::Rect LayoutRect::ParentRectValue() const {
  if (LayoutRect* parent = ParentRect()) return parent->Rect();
  return {};
}

engine::Rect LayoutRect::RectIn(const engine::Rect& parentRect) const {
  Vec2 size = Vec2(parentRect.width, parentRect.height) * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

engine::Rect LayoutRect::Rect() const {
  if (IsCanvasRoot()) return _canvas->CanvasRect();
  return RectIn(ParentRectValue());
}

Vec2 LayoutRect::AnchorReference(const engine::Rect& parentRect) const {
  Vec2 parentSize(parentRect.width, parentRect.height);
  Vec2 anchorLow = parentRect.Min() + parentSize * _anchorMin;
  Vec2 anchorHigh = parentRect.Min() + parentSize * _anchorMax;
  return anchorLow + (anchorHigh - anchorLow) * _pivot;
}

// ---------------------------------------------------------------------------------------------
// Keeping the Transform in step

engine::Rect LayoutRect::Resolve(const engine::Rect& parentRect) {
  Vec2 reference = AnchorReference(parentRect);
  Transform& transform = GetTransform();
  const Transform* parent = transform.Parent();
  if (!_hasReference || _referenceParent != parent) {
    // First look, or a new parent: the Transform stays where it is.
    _reference = reference;
    _referenceParent = parent;
    _hasReference = true;
  } else if (reference != _reference) {
    Vec3 local = transform.LocalPosition();
    local.x += reference.x - _reference.x;
    local.y += reference.y - _reference.y;
    transform.SetLocalPosition(local);
    _reference = reference;
  }
  return RectIn(parentRect);
}

void LayoutRect::ResolveChain(UiTransform& toScreen, engine::Rect& rect) {
  if (IsCanvasRoot()) {
    _canvas->DriveRoot();
    toScreen = _canvas->ScreenPlacement();
    rect = _canvas->CanvasRect();
    return;
  }
  engine::Rect parentRect;
  UiTransform parentPlacement;
  if (LayoutRect* parent = ParentRect()) {
    parent->ResolveChain(parentPlacement, parentRect);
  } else if (SceneObject* parentObject = GetSceneObject().Parent()) {
    // Under a non-UI object: its world placement stands in for the screen.
    Mat4 m = parentObject->GetTransform().LocalToWorld();
    parentPlacement.linear = glm::mat3(m);
    parentPlacement.translation = Vec3(m[3]);
  }
  rect = Resolve(parentRect);
  const Transform& t = GetTransform();
  toScreen = parentPlacement.Then(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
}

void LayoutRect::SyncTransform() {
  UiTransform placement;
  engine::Rect rect;
  ResolveChain(placement, rect);
}

void LayoutRect::SyncSubtree(const engine::Rect& parentRect) {
  engine::Rect rect = IsCanvasRoot() ? _canvas->CanvasRect() : Resolve(parentRect);
  for (Transform* child : GetTransform().Children())
    if (LayoutRect* childRect = Of(child->Owner())) childRect->SyncSubtree(rect);
}

void LayoutRect::SyncTransformSubtree() {
  if (IsCanvasRoot()) _canvas->DriveRoot();
  SyncSubtree(ParentRectValue());
}

// ---------------------------------------------------------------------------------------------
// Properties

// A root canvas's size follows the screen at once, even between layout passes.
Vec2 LayoutRect::SizeDelta() const { return IsCanvasRoot() ? _canvas->Size() : _sizeDelta; }

Vec2 LayoutRect::AnchoredPosition() const {
  Vec3 local = GetTransform().LocalPosition();
  if (!_hasReference || _referenceParent != GetTransform().Parent())
    return Vec2(local) - AnchorReference(ParentRectValue());
  return Vec2(local) - _reference;
}

void LayoutRect::SetAnchoredPosition(Vec2 value) {
  Resolve(ParentRectValue());
  Transform& transform = GetTransform();
  Vec3 local = transform.LocalPosition();
  transform.SetLocalPosition({_reference.x + value.x, _reference.y + value.y, local.z});
}

// Anchors, pivot and size move this element's reference point and its children's: bring the
// Transform up to date with the old values, change them, and re-base the subtree.
void LayoutRect::SetAnchorMin(Vec2 value) { SetAnchors(value, _anchorMax); }
void LayoutRect::SetAnchorMax(Vec2 value) { SetAnchors(_anchorMin, value); }

void LayoutRect::SetAnchors(Vec2 min, Vec2 max) {
  engine::Rect parentRect = ParentRectValue();
  Resolve(parentRect);
  _anchorMin = min;
  _anchorMax = max;
  SyncSubtree(parentRect);
}

void LayoutRect::SetPivot(Vec2 value) {
  engine::Rect parentRect = ParentRectValue();
  Resolve(parentRect);
  _pivot = value;
  SyncSubtree(parentRect);
}

void LayoutRect::SetSizeDelta(Vec2 value) {
  engine::Rect parentRect = ParentRectValue();
  Resolve(parentRect);
  _sizeDelta = value;
  SyncSubtree(parentRect);
}

void LayoutRect::Stretch() {
  SetAnchors({0, 0}, {1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
}

// ---------------------------------------------------------------------------------------------
// Screen space

UiTransform LayoutRect::LocalToScreen() {
  UiTransform placement;
  engine::Rect rect;
  ResolveChain(placement, rect);
  return placement;
}

std::array<Vec3, 4> LayoutRect::GetWorldCorners() {
  UiTransform placement;
  engine::Rect rect;
  ResolveChain(placement, rect);
  return placement.Corners(rect);
}

std::optional<Vec2> LayoutRect::ScreenToLocalPoint(Vec2 screen) { return LocalToScreen().ScreenToLocal(screen); }

bool LayoutRect::ContainsScreenPoint(Vec2 screen) {
  UiTransform placement;
  engine::Rect rect;
  ResolveChain(placement, rect);
  return placement.Hits(rect, screen);
}

}  // namespace engine
