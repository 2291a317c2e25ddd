// EventSystem: sends the frame's pointer events to the UI. At the input stage of every frame
// (after engine::Input has gathered the frame's events) it lays out every canvas and then, for
// each pointer event in order, finds the topmost element under the pointer that accepts it and
// sends it the right events:
//
//   hit testing  active root canvases from the highest sortingOrder down; inside a canvas the
//                reverse of draw order (later siblings, then children, over their parents). An
//                element is hit when it has an enabled Graphic with raycastTarget, every panel
//                group above lets raycasts through, and the point is inside its rect.
//   handlers     the first object from the hit element up the hierarchy that has an enabled
//                component for the event type gets it, on every such component it has.
//   press        pointer-down goes to the handler up from the hit; pointer-up later goes to the
//                same object wherever the pointer is; a click is sent only when the release is
//                over the same click handler that was under the press.
//   drag         the drag handler found at the press gets begin-drag once the pointer has moved
//                dragThreshold pixels (or at once if it cleared useDragThreshold), then a drag
//                for every movement and end-drag at the release. A drag taken by another object
//                than the pressed one cancels the press: it gets pointer-up and no click.
//   hover        enter/exit go to every object between the old and the new hovered element and
//                their common ancestor. The mouse hovers all the time; a touch only while down.
//
// The event system also lays the canvases out again after the last LateUpdate, so Transforms
// and the renderer see the frame's final layout.
#pragma once

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"

#include <map>
#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Graphic;

struct UiRaycastHit {
  Graphic* graphic = nullptr;
  SceneObject* object = nullptr;  // the graphic's object
  Canvas* canvas = nullptr;       // the root canvas it belongs to
  Vec2 localPoint{0};             // the point in the element's local space
};

class EventSystem : public WorldSystem {
 public:
  static constexpr int kOrder = 20;  // after engine::Input (10)

  explicit EventSystem(World& world);
  static EventSystem& Of(World& world) { return world.GetSystem<EventSystem>(); }
  static EventSystem& Current() { return Of(World::Current()); }

  // Editor-set fields.
  float dragThreshold = 10.0f;   // screen pixels a press must move before it becomes a drag
  bool sendPointerEvents = true; // false: the UI ignores the pointer (layout still runs)

  void OnInput() override;
  void OnAfterLateUpdate() override;
  void OnShutdown() override;

  // Sends one pointer event through the UI at once; the frame loop does this for every event
  // of engine::Input. Tools and benchmarks may call it directly.
  void ProcessPointer(const PointerEvent& event);

  // The topmost element that catches the pointer at this screen point.
  std::optional<UiRaycastHit> Raycast(Vec2 position);
  // Every element under the point that would catch it, topmost first.
  std::vector<UiRaycastHit> RaycastAll(Vec2 position);
  bool IsPointerOverUI(Vec2 position) { return Raycast(position).has_value(); }

  bool IsPointerPressed(int pointerId) const;
  // The state of a pointer the system has seen (mouse buttons stay known), or null.
  const PointerEventData* PointerData(int pointerId) const;

  // Lays out every active root canvas now.
  void UpdateLayout();

  // --- canvases (kept by the canvases themselves) ---
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  // Active root canvases, back to front.
  std::vector<Canvas*> CanvasesInDrawOrder() const;

  // --- sending events (also for game code that forwards events) ---
  // Sends the event to every enabled component on `object` that takes it; true when one did.
  static bool Execute(SceneObject& object, PointerEventType type, PointerEventData& data);
  // The first object from `start` up the hierarchy that has an enabled component taking `type`.
  static SceneObject* FindHandler(SceneObject* start, PointerEventType type);
  // Execute on FindHandler; returns the object that took the event, or null.
  static SceneObject* ExecuteHierarchy(SceneObject* start, PointerEventType type, PointerEventData& data);

 private:
  struct PressState {
    PointerEventData data;
    bool pressed = false;
    bool seen = false;  // data.position holds a real previous position
    Ref<SceneObject> clickHandler;
    Ref<SceneObject> dragHandler;
  };
  struct HoverState {
    PointerEventData data;
    Ref<SceneObject> entered;
  };
  static constexpr int kMouseHover = -1;

  void MoveTo(PressState& state, Vec2 position);
  void Press(PressState& state, SceneObject* hit);
  void Drag(PressState& state);
  void Release(PressState& state, SceneObject* hit);
  void UpdateHover(int key, const PointerEventData& source, SceneObject* hit);
  template <class F>
  void ForEachCanvasTopFirst(F&& visit);

  World& _world;
  std::vector<Canvas*> _canvases;  // enabled canvases in the order they were enabled
  uint64_t _enableCounter = 0;
  std::map<int, PressState> _presses;
  std::map<int, HoverState> _hovers;
  std::vector<Canvas*> _canvasScratch;
};

}  // namespace engine
