/*
 * Keeps the sound switch as a 1 or 0 in the preferences, saved as soon as it changes.
 */
#include "game/services/sound_settings.h"

#include "engine/platform/preference_store.h"

namespace Velmora {

bool SoundSettings::IsEnabled() { return engine::Preferences().GetInt(IsEnabledKey, 1) != 0; }

void SoundSettings::SetIsEnabled(bool enabled) {
  engine::Preferences().SetInt(IsEnabledKey, enabled ? 1 : 0);
  engine::Preferences().Save();
}

}  // namespace Velmora
