// The player's sound switch, kept in the device's preferences beside the haptics switch, so it
// survives a restart. On unless the player turned it off.
#pragma once

namespace Velmora {

class SoundSettings {
 public:
  static constexpr const char* IsEnabledKey = "Velmora.Sound.IsEnabled";
  static bool IsEnabled();
  static void SetIsEnabled(bool enabled);
};

}  // namespace Velmora
