// Applies queued raw input at the start of a frame.
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

// Collects raw events in a queue and, once per frame, turns them into key states and a list of
// pointer events. Mouse buttons enter twice, as a key and as a pointer. OnInput first clears the
// last frame's edges and events, then applies the queue in order, while held keys carry over.
void Input::QueueKey(KeyCode key, bool down) { _queue.push_back({RawEvent::Kind::Key, key, down, {}}); }

void Input::QueueMouseMove(Vec2 position) {
  _queue.push_back({RawEvent::Kind::MouseMove, KeyCode::None, false, {0, PointerPhase::Move, position}});
}

void Input::QueueMouseButton(int button, bool down, Vec2 position) {
  if (button < 0 || button > 2) return;
  _queue.push_back({RawEvent::Kind::Key, MouseKey(button), down, {}});
  QueuePointer({button, down ? PointerPhase::Down : PointerPhase::Up, position});
}

void Input::QueueTouch(int finger, PointerPhase phase, Vec2 position) { QueuePointer({100 + finger, phase, position}); }

void Input::QueuePointer(PointerEvent event) { _queue.push_back({RawEvent::Kind::Pointer, KeyCode::None, false, event}); }

bool Input::AnyKeyDown() const { return std::any_of(_down.begin(), _down.end(), [](bool d) { return d; }); }

void Input::OnInput() {
  _down.fill(false);
  _up.fill(false);
  _frameEvents.clear();
  auto queue = std::move(_queue);
  _queue.clear();
  for (const RawEvent& e : queue) {
    switch (e.kind) {
      case RawEvent::Kind::Key: {
        size_t i = Index(e.key);
        // Repeated downs of a held key give no new edge; a press and release queued together set
        // both edges and leave the key not held.
        if (e.down && !_held[i]) _down[i] = true;
        if (!e.down && _held[i]) _up[i] = true;
        _held[i] = e.down;
        break;
      }
      case RawEvent::Kind::MouseMove:
        _mousePosition = e.pointer.position;
        _frameEvents.push_back(e.pointer);
        break;
      case RawEvent::Kind::Pointer:
        // Touch ids start at 100 and leave the mouse position alone.
        if (e.pointer.pointerId < 100) _mousePosition = e.pointer.position;
        _frameEvents.push_back(e.pointer);
        break;
    }
  }
}

}  // namespace engine
