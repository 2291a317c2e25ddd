// What the pointer-event system tells UI elements, and the small interfaces through which it
// tells them. A component takes part by deriving from the interfaces of the events it wants
// (a button from pointer-down/up/click, the game's full-screen tap area from pointer-down); the
// event system sends each event to the first object up the hierarchy from the element under the
// pointer that has an enabled component taking that event, and to every such component on it.
#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

enum class PointerEventType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
};

struct PointerEventData {
  int pointerId = 0;        // mouse button (0 primary, 1 secondary, 2 middle), or touch finger + 100
  int button = 0;           // the mouse button; touches count as the primary button (0)
  Vec2 position{0};         // screen pixels, origin bottom-left
  Vec2 pressPosition{0};    // where the current press began
  Vec2 delta{0};            // movement since this pointer's previous event
  bool dragging = false;    // a drag has begun (moved past the drag threshold)
  bool eligibleForClick = false;
  // A drag handler may clear it on initialise-potential-drag to start dragging at the first
  // movement (sliders do, so the knob follows the finger at once).
  bool useDragThreshold = true;
  Ref<SceneObject> hovered;       // the element under the pointer (the object of the hit graphic)
  Ref<SceneObject> pressed;       // the object that took the press, if any
  Ref<SceneObject> pressRaycast;  // the element under the pointer when the press began
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A click is a press and a release over the same object, with no drag of another object between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine
