// Canvas scaling, the root rect and the draw list.
#include "engine/ui/canvas.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/ui_tree.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // Blending base-2 logs gives widthRatio^(1 - match) * heightRatio^match. A 1080 x 2400 screen
  // with a 1080 x 1920 reference and match 0.5 has logs 0 and about 0.32, so the factor is
  // exp2(0.16), about 1.118. The guard above keeps zero and negative references out of the
  // divisions.
  float logWidth = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
  float logHeight = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
  float scale = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / scale, static_cast<float>(Screen::Height()) / scale};
}

Rect Canvas::CanvasRect() const {
  Vec2 size = Size();
  return {-size.x / 2, -size.y / 2, size.x, size.y};
}

UiTransform Canvas::ScreenPlacement() const {
  float scale = ScaleFactor();
  UiTransform placement;
  placement.linear = glm::mat3(scale, 0, 0, 0, scale, 0, 0, 0, 1);
  placement.translation = {static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) / 2, 0};
  return placement;
}

bool Canvas::IsRootCanvas() const {
  // The walk starts at the parent, so the canvas's own rect and component don't count against it.
  // An ancestor makes it nested through either its rect's canvas link or a Canvas component.
  for (const SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent()) {
    if (LayoutRect* rect = LayoutRect::Of(*o); rect && rect->_canvas) return false;
    if (o->GetComponent<Canvas>()) return false;
  }
  return true;
}

LayoutRect& Canvas::RectTransform() {
  if (!_rect) {
    // The back link is set only when the rect is first fetched here; IsRootCanvas on canvases
    // further down reads it.
    _rect = GetSceneObject().GetOrAddComponent<LayoutRect>();
    _rect->_canvas = Ref<Canvas>(this);
  }
  return *_rect;
}

void Canvas::DriveRoot() {
  LayoutRect& rect = RectTransform();
  Vec2 size = Size();
  rect._anchorMin = rect._anchorMax = Vec2(0.0f);
  rect._pivot = Vec2(0.5f);
  rect._sizeDelta = size;
  Transform& transform = GetTransform();
  float scale = ScaleFactor();
  Vec3 center(static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) / 2, 0);
  // Each setter runs only on a real difference, so an unchanged screen leaves the Transform
  // untouched.
  if (transform.Position() != center) transform.SetPosition(center);
  if (transform.LocalScale() != Vec3(scale, scale, 1)) transform.SetLocalScale({scale, scale, 1});
  if (transform.LocalRotation() != IdentityRotation()) transform.SetLocalRotation(IdentityRotation());
}

void Canvas::UpdateLayout() {
  LayoutKey key{Transform::HierarchyChangeCount(), SceneObject::ActivationChangeCount(), LayoutRect::StructureRevision(),
                ScaleFactor(), Size()};
  if (_laidOut == key) return;
  // The walk itself does the resolving, hence the empty visitor. The key was taken before it: if a
  // counter moves during the walk, the next call sees a different key and walks again.
  UiTree::Walk(*this, [](const UiNode&) {});
  _laidOut = key;
}

void Canvas::CollectDrawItems(std::vector<UiDrawItem>& out) {
  UiTree::Walk(*this, [&](const UiNode& node) {
    Graphic* graphic = node.rect.GetGraphic();
    if (!graphic || !graphic->Enabled() || node.groups.alpha <= 0) return;
    Vec4 color = graphic->DrawColor(node.groups.alpha);
    // The group alpha was tested before asking for the colour; this catches a graphic whose own
    // colour comes out transparent.
    if (color.a <= 0) return;
    out.push_back({graphic, node.toScreen, node.localRect, node.toScreen.Corners(node.localRect), color});
  });
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& world) {
  return EventSystem::Of(world).CanvasesInDrawOrder();
}

void Canvas::Awake() {
  RectTransform();
  if (IsRootCanvas()) DriveRoot();
}

void Canvas::OnEnable() { EventSystem::Of(GetWorld()).RegisterCanvas(*this); }

void Canvas::OnDisable() { EventSystem::Of(GetWorld()).UnregisterCanvas(*this); }

void Canvas::OnDestroy() {
  // Cleared only while it still names this canvas, so a rect since linked to another one keeps its
  // link.
  if (_rect && _rect->_canvas.Get() == this) _rect->_canvas.Reset();
}

}  // namespace engine
