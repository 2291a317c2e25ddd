// Game-wide constants.
#pragma once

namespace Velmora::Main {

struct GameSettings {
  static constexpr float CarSpeed = 5.0f;               // road and driving speed, distance units per second
  static constexpr float OverlapCircleRadius = 0.01f;   // kept with the other constants; nothing reads it
  static constexpr float OverlapSphereRadius = 0.2f;    // the road probe just ahead of a car
  static constexpr int CompleteReward = 20;             // coins for a completed level
  static constexpr int PresentPowerUpAmount = 3;
  static constexpr int PresentDistance = 5;             // levels per present
  static constexpr bool FixSkipHome = true;
  static constexpr int ActivateHomeLevel = 3;
  static constexpr float GameWorldSpaceWidth = 7.0f;    // the stage frame: x from -3.5 to 3.5
  static constexpr float GameWorldSpaceHeight = 8.0f;   // z from -4 to 4
};

}  // namespace Velmora::Main
