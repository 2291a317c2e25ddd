// Engine-wide settings made once before the first scene: no vertical sync, 30 frames per second,
// pre-sized tween pools, and in development builds the testers' options panel.
#pragma once

namespace Velmora {

class AppInitializer {
 public:
  static constexpr int TargetFrameRate = 30;
  static constexpr int TweenCapacity = 200;
  static constexpr int SequenceCapacity = 150;

  static void Initialize();
  static void RegisterInitializer();
};

}  // namespace Velmora
