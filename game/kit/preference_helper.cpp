// Booleans over the engine's preference store.
#include "game/kit/preference_helper.h"

#include "engine/platform/preference_store.h"

namespace OstrelKit::Common {

// Maps booleans to the integers 1 and 0 and back; a stored 2, for instance, reads as false even
// when the default is true.
bool PreferenceHelper::GetBool(std::string_view key, bool defaultValue) {
  return engine::Preferences().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferenceHelper::SetBool(std::string_view key, bool value) { engine::Preferences().SetInt(key, value ? 1 : 0); }

}  // namespace OstrelKit::Common
