// The deferred flush of serialised preference records.
#include "game/kit/preference_serializer.h"

namespace OstrelKit::Common {

std::mutex PreferenceSerializer::LockObject;
std::atomic<bool> PreferenceSerializer::_hasChange{false};

void PreferenceSerializer::Save() {
  std::lock_guard lock(LockObject);
  if (!_hasChange) return;
  engine::Preferences().Save();
  _hasChange = false;
}

}  // namespace OstrelKit::Common
