// Short vibration presets under the player's stored on/off switch.
#pragma once

#include <cstdint>

namespace Tandri::Haptics {

enum class HapticType : int32_t {
  None = -1,
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

class HapticTypeExtensions {
 public:
  // The player's preset of the same number for 0 to 8; the no-preset value otherwise.
  static int GetPresetType(HapticType type);
};

class HapticManager {
 public:
  static constexpr const char* IsEnabledKey = "Tandri.Haptics.HapticManager.IsEnabled";

  static bool IsEnabled();
  static void SetIsEnabled(bool enabled);
  static bool IsSupported();
  static void Play(HapticType type);
  // Applies the stored switch to the player; runs before the first scene.
  static void Initialize();
  static void RegisterInitializer();
};

}  // namespace Tandri::Haptics
