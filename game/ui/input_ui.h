// The full-screen pointer area of the in-game screen: turns the pointer trigger's down, up and
// drag events into handler calls with a simple pressed state, and remembers where the last tap
// was. The in-game screen routes OnPointerDown to the game's tap handling.
//
// One press at a time: a second finger that touches down while the first is still down only
// moves TapPos, and the first pointer-up of either finger ends the press.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/pointer_trigger.h"

#include <functional>

namespace Velmora::Main {

class InputUI : public engine::Component {
 public:
  using Handler = std::function<void(const engine::PointerEventData&)>;

  // Assignable handlers; none set means nothing is called.
  Handler OnPointerDown;  // an accepted pointer-down (the area was not already pressed)
  Handler OnPointerUp;    // the pointer-up that ends the press
  Handler OnDrag;         // every drag while pressed

  // Screen pixels of the last tap (and of drags that really moved), z always 0.
  engine::Vec3 TapPos() const { return _tapPos; }
  bool IsPointerDown() const { return _isPointerDown; }
  // The canvas on this object or above it, found on the first frame.
  engine::Canvas* Canvas() const { return _canvas.Get(); }

 protected:
  // Finds the canvas and this object's pointer trigger (throws std::logic_error without one)
  // and listens to it: pointer-up, pointer-down, drag, in that order.
  void Start() override;

 private:
  // A drag must move more than this to count as a new pointer position; sub-pixel jitter of a
  // resting finger is not a move.
  static constexpr float kMinDragDelta = 0.01f;

  void PointerDown(const engine::PointerEventData& e);
  void PointerUp(const engine::PointerEventData& e);
  void PointerDrag(const engine::PointerEventData& e);

  engine::Ref<engine::PointerTrigger> _eventTrigger;
  engine::Ref<engine::Canvas> _canvas;
  engine::Vec3 _tapPos{0};
  bool _isPointerDown = false;
};

}  // namespace Velmora::Main
