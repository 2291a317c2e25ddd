// How the power-ups carry a car into a space, as animations of its transform: Teleport shrinks it
// away with a spin and grows it back in the space; Fly lifts it in an arc over everything. Both
// end with the car centred in the space and squared to its axis. Killed with the car's object.
#pragma once

#include "engine/async/task.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"

namespace Velmora::Main {

struct PowerUpFlight {
  static constexpr double TeleportHalfSeconds = 0.2;  // vanishing, then appearing
  static constexpr float FlyHeight = 2.5f;            // the arc's top above the lot
  // A short hop is quick, a long flight a little slower, never a wait.
  static double FlySeconds(float distance);

  static engine::Task<> TeleportAsync(CarCore& car, const ParkingSpace& space, engine::CancellationToken ct);
  static engine::Task<> FlyAsync(CarCore& car, const ParkingSpace& space, engine::CancellationToken ct);
};

}  // namespace Velmora::Main
