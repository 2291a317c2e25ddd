// The deferred flush of serialised preference records.
#include "game/kit/preference_serializer.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "game/kit/storage_status.h"

namespace OstrelKit::Common {

std::mutex PreferenceSerializer::LockObject;
std::atomic<bool> PreferenceSerializer::_hasChange{false};

bool PreferenceSerializer::Save() {
  std::lock_guard lock(LockObject);
  if (!_hasChange) return true;
  try {
    engine::Preferences().Save();
  } catch (const engine::FileError& error) {
    engine::Logger::Warning(std::string("the preferences stay in memory until the next save: ") + error.what());
    StorageStatus::ReportFailure(StorageKind::Preferences, error.ErrorNumber());
    return false;
  }
  _hasChange = false;
  StorageStatus::ReportSuccess(StorageKind::Preferences);
  return true;
}

bool PreferenceSerializer::Flush() {
  _hasChange = true;
  return Save();
}

}  // namespace OstrelKit::Common
