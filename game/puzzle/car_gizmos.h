// Development builds only: a wire sphere around each car, coloured by its state, so a level
// author can see at a glance which cars are parked in their own space, selected, or waiting in
// the parking area. The lines go to the world's debug line list, which is emptied at the start
// of every frame; whatever draws debug overlays reads it after the frame.
#pragma once

#include "engine/core/world.h"
#include "game/puzzle/base_car_component.h"

#include <vector>

namespace Velmora::Main {

struct DebugLine {
  engine::Vec3 from;
  engine::Vec3 to;
  engine::Vec4 color;
};

// The line segments of one frame, in world units.
class DebugLines : public engine::WorldSystem {
 public:
  static constexpr int kOrder = 5;  // before input: last frame's lines go before anything adds new ones
  // Segments per circle of a wire sphere.
  static constexpr int kCircleSegments = 24;

  explicit DebugLines(engine::World&) {}
  static DebugLines& Of(engine::World& world) { return world.GetSystem<DebugLines>(); }

  void AddLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Vec4& color);
  // Three circles of `radius` about `center`, one in each axis plane.
  void AddWireSphere(const engine::Vec3& center, float radius, const engine::Vec4& color);
  const std::vector<DebugLine>& Lines() const { return _lines; }

  void OnInput() override { _lines.clear(); }

 private:
  std::vector<DebugLine> _lines;
};

class CarGizmos : public BaseCarComponent {
 public:
  // White once the goal is achieved; otherwise cyan while selected, green while waiting in the
  // parking area unlocked, grey for anything else (on a road, locked).
  static engine::Vec4 GizmoColor(const CarCore& car);

  void OnValidateCore() override {}

 protected:
  void OnInitialize() override {}
  void OnStart() override {}
  // After the frame's movement, so the sphere sits where the car is drawn.
  void LateUpdate() override;
};

}  // namespace Velmora::Main
