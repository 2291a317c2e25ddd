// Pressed state and tap position of the in-game pointer area.
#include "game/ui/input_ui.h"

#include "game/kit/pointer_trigger_extensions.h"

#include <stdexcept>

namespace Velmora::Main {

// Finds the trigger on this object and routes its up, down and drag events to the methods below.
// The public handlers are looked up when an event arrives, so they may be set before or after this
// runs.
void InputUI::Start() {
  _canvas = engine::Ref<engine::Canvas>(GetSceneObject().GetComponentInParent<engine::Canvas>());
  _eventTrigger = engine::Ref<engine::PointerTrigger>(GetSceneObject().GetComponent<engine::PointerTrigger>());
  if (!_eventTrigger)
    throw std::logic_error("InputUI on '" + GetSceneObject().Name() + "' needs a PointerTrigger on the same object");
  // The trigger may outlive this component (it can be removed on its own), so each listener
  // checks that the area is still there.
  engine::Ref<InputUI> self(this);
  PointerTriggerExtensions::AddListener(*_eventTrigger, engine::PointerEventType::PointerUp,
                                        [self](const engine::PointerEventData& e) {
                                          if (InputUI* area = self.Get()) area->PointerUp(e);
                                        });
  PointerTriggerExtensions::AddListener(*_eventTrigger, engine::PointerEventType::PointerDown,
                                        [self](const engine::PointerEventData& e) {
                                          if (InputUI* area = self.Get()) area->PointerDown(e);
                                        });
  PointerTriggerExtensions::AddListener(*_eventTrigger, engine::PointerEventType::Drag,
                                        [self](const engine::PointerEventData& e) {
                                          if (InputUI* area = self.Get()) area->PointerDrag(e);
                                        });
}

void InputUI::PointerDown(const engine::PointerEventData& e) {
  // Recorded before the pressed check, so a second press during a held one still moves _tapPos,
  // though OnPointerDown is not called again.
  _tapPos = engine::Vec3(e.position.x, e.position.y, 0);
  if (_isPointerDown) return;
  _isPointerDown = true;
  if (OnPointerDown) OnPointerDown(e);
}

void InputUI::PointerUp(const engine::PointerEventData& e) {
  // One flag serves all pointers: with two fingers down, the first lift ends the press and the
  // second is ignored.
  if (!_isPointerDown) return;
  _isPointerDown = false;
  if (OnPointerUp) OnPointerUp(e);
}

void InputUI::PointerDrag(const engine::PointerEventData& e) {
  if (!_isPointerDown) return;
  // Hears even the smallest drag, and runs before _tapPos is updated.
  if (OnDrag) OnDrag(e);
  // The length is that of a single event's movement, so jitter, or a slow drag in steps no longer
  // than kMinDragDelta, leaves _tapPos where it was.
  if (glm::length(e.delta) > kMinDragDelta) _tapPos = engine::Vec3(e.position.x, e.position.y, 0);
}

}  // namespace Velmora::Main
