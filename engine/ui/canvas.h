// Canvas: the root of a UI tree, drawn over the 3D scene in screen space.
//
// The canvas scales its content from a reference resolution: elements are authored in canvas
// units for a 1080 x 1920 portrait screen and the scale factor maps them to the real screen.
// The factor blends the width ratio and the height ratio geometrically by matchWidthOrHeight
// (0 = follow the width, 1 = follow the height). We default to 0.5: on tall phones (9:19.5) and
// on squat tablets (3:4) alike the content shrinks or grows by the same amount on both axes, so
// neither edge-anchored bars nor centred content get pushed off the screen.
//
// A root canvas (one with no canvas above it) drives its own LayoutRect and Transform: the rect
// is the screen divided by the scale factor, centred pivot, and the Transform sits at the screen's
// centre with the scale factor as its scale, so every element's Transform position below it is in
// screen pixels. The canvas's parents' placement is ignored for layout. A canvas nested inside
// another canvas is an ordinary element of the outer one (its sortingOrder is not used).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_transform.h"

#include <optional>
#include <vector>

namespace engine {

class Graphic;
class LayoutRect;
class World;

enum class CanvasRenderMode { ScreenSpaceOverlay };

// One graphic to draw, as the renderer needs it.
struct UiDrawItem {
  Graphic* graphic = nullptr;           // downcast to Image or Text for the sprite or the lines
  UiTransform toScreen;                // the element's local space (canvas units) to screen pixels
  Rect rect;                           // the element's rect in its local space
  std::array<Vec3, 4> corners{};       // bottom-left, top-left, top-right, bottom-right, pixels
  Vec4 color{1.0f};                    // colour x tint, alpha x enclosing panel groups' alpha
};

class Canvas : public Component {
 public:
  // Editor-set fields.
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;  // higher draws on top and gets the pointer first
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit, from engine::Screen.
  float ScaleFactor() const;
  // The canvas's size in canvas units (the screen divided by the scale factor).
  Vec2 Size() const;
  // The root rect: centred on the pivot.
  Rect CanvasRect() const;
  // Canvas units of the root rect to screen pixels.
  UiTransform ScreenPlacement() const;

  bool IsRootCanvas() const;
  LayoutRect& RectTransform();

  // Re-resolves every element's rect and Transform under this canvas. Setters of anchors, pivot
  // and size re-base their subtree at once, so the pass only has work after the screen or the
  // canvas scaling changed, an element was re-parented, activated or created; otherwise it
  // returns at once.
  void UpdateLayout();
  // The graphics of this canvas in draw order (back to front), skipping inactive objects,
  // disabled graphics and fully transparent ones. Appends to `out`.
  void CollectDrawItems(std::vector<UiDrawItem>& out);

  // The active root canvases of a world, back to front: by sortingOrder, then by the order in
  // which they were enabled (a later one on top).
  static std::vector<Canvas*> RootCanvasesInDrawOrder(World& world);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct LayoutKey {
    uint64_t hierarchy = 0, activation = 0, structure = 0;
    float scale = 0;
    Vec2 size{0};
    bool operator==(const LayoutKey&) const = default;
  };
  std::optional<LayoutKey> _laidOut;

  friend class LayoutRect;
  friend class EventSystem;
  friend class UiTree;
  // Writes the root rect and Transform from the screen.
  void DriveRoot();

  Ref<LayoutRect> _rect;
  uint64_t _enableOrder = 0;
};

}  // namespace engine
