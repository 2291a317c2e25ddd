// The player's sound switch, kept in the preferences like the haptics switch: off silences the
// effects and the music together, at once, and stays off across restarts.
#pragma once

namespace Velmora {

class SoundManager {
 public:
  static constexpr const char* IsEnabledKey = "Velmora.SoundManager.IsEnabled";

  // On unless the player switched it off.
  static bool IsEnabled();
  // Applies the switch to the running world's sound, then stores it.
  static void SetIsEnabled(bool enabled);
  // Applies the stored switch to the running world's sound (each world starts with sound on).
  static void Initialize();
  static void RegisterInitializer();
};

}  // namespace Velmora
