// Stand-in for the device's haptics player: named preset patterns and one global enabled flag.
// It records what it played, so tests can check what the player would have felt.
#pragma once

#include <vector>

namespace engine::sdk {

class HapticsPlayer {
 public:
  static constexpr int kNoPreset = -1;

  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  static bool IsSupported();
  // Silent (nothing recorded) while the global flag is off or for the no-preset value.
  static void PlayPreset(int preset);

  static const std::vector<int>& Played();
  static void Reset();
};

}  // namespace engine::sdk
