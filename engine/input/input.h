// Keyboard and pointer state for one frame. The windowed app (or a test) queues raw events at
// any time; at the input stage of the next frame they are applied, so "down this frame" and
// "up this frame" are stable for the whole frame. Screen positions are in pixels with the origin
// at the bottom-left corner, y growing upwards.
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/key_code.h"

#include <array>
#include <vector>

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  int pointerId = 0;  // mouse button index, or touch finger id + 100
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0};
};

class Input : public WorldSystem {
 public:
  static constexpr int kOrder = 10;
  explicit Input(World&) {}
  static Input& Of(World& world) { return world.GetSystem<Input>(); }
  static Input& Current() { return Of(World::Current()); }

  // --- feeding (app or tests) ---
  void QueueKey(KeyCode key, bool down);
  void QueueMouseMove(Vec2 position);
  void QueueMouseButton(int button, bool down, Vec2 position);
  void QueueTouch(int finger, PointerPhase phase, Vec2 position);
  // Any pointer event as it is (the pointer id decides mouse or touch).
  void QueuePointer(PointerEvent event);

  // --- reading ---
  bool GetKey(KeyCode key) const { return _held[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return _down[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return _up[Index(key)]; }
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  Vec2 MousePosition() const { return _mousePosition; }
  bool AnyKeyDown() const;
  // Pointer events of this frame, in the order they happened.
  const std::vector<PointerEvent>& PointerEvents() const { return _frameEvents; }

  void OnInput() override;

 private:
  struct RawEvent {
    enum class Kind { Key, Pointer, MouseMove } kind;
    KeyCode key = KeyCode::None;
    bool down = false;
    PointerEvent pointer;
  };
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
  static KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  std::array<bool, kKeys> _held{}, _down{}, _up{};
  Vec2 _mousePosition{0};
  std::vector<RawEvent> _queue;
  std::vector<PointerEvent> _frameEvents;
};

}  // namespace engine
