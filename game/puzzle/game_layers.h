// The physics layers and tags the puzzle relies on. "Car": a car waiting on a road, in the
// parking area or parked; "MovingCar": a car while its path is searched and while it drives;
// "Obstacle": static blockers. Taps tell cars and spaces apart by their tags.
#pragma once

#include <cstdint>

namespace Velmora::Main {

inline constexpr int kCarLayer = 8;
inline constexpr int kMovingCarLayer = 9;
inline constexpr int kObstacleLayer = 10;
inline constexpr const char* kCarTag = "Car";
inline constexpr const char* kParkingSpaceTag = "ParkingSpace";

// Names the layers in the engine's table; safe to call more than once.
void RegisterGameLayers();

// What the road probe stops for: cars, moving cars and obstacles.
uint32_t RoadProbeMask();
// What the navigation graph goes around: waiting and parked cars, and obstacles.
uint32_t NavigationObstacleMask();

}  // namespace Velmora::Main
