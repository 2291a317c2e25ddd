// What each preference the services keep may hold. The preference store checks a loaded file
// against these, so a damaged entry falls back to its backup or its default instead of reaching
// (and stopping) the service that reads it.
#pragma once

#include "engine/platform/keyed_file.h"

namespace Velmora {

engine::KeyRules PreferenceRules();

// Hands the rules to the preference store; call before the first use of the preferences.
void RegisterPreferenceRules();

}  // namespace Velmora
