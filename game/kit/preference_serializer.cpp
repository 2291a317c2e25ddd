// The deferred flush of serialised preference records.
#include "game/kit/preference_serializer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/write_behind.h"
#include "game/kit/storage_status.h"

namespace OstrelKit::Common {

// Writes the preference store only while a change is pending, either at once or behind the frames.
// Both paths test and clear the flag under LockObject, then pass the outcome to Report, which
// raises the flag again on failure.
std::mutex PreferenceSerializer::LockObject;
std::atomic<bool> PreferenceSerializer::_hasChange{false};

namespace {

// Reports a flush's outcome; a failed one leaves the change pending for the next save.
bool Report(const std::optional<engine::FileError>& error, std::atomic<bool>& hasChange) {
  if (error) {
    engine::Logger::Warning(std::string("the preferences stay in memory until the next save: ") + error->what());
    StorageStatus::ReportFailure(StorageKind::Preferences, error->ErrorNumber());
    hasChange = true;
    return false;
  }
  StorageStatus::ReportSuccess(StorageKind::Preferences);
  return true;
}

}  // namespace

bool PreferenceSerializer::Save() {
  std::lock_guard lock(LockObject);
  if (!_hasChange) return true;
  // Cleared before the write, so a change marked while the write is running stays pending instead
  // of being wiped afterwards.
  _hasChange = false;
  std::optional<engine::FileError> error;
  try {
    engine::Preferences().Save();
  } catch (const engine::FileError& failure) {
    error = failure;
  }
  return Report(error, _hasChange);
}

bool PreferenceSerializer::SaveAtEndOfFrame() {
  if (!engine::World::HasCurrent()) return Save();
  engine::WriteBehind::RequestFlush("preferences", [] {
    std::lock_guard lock(LockObject);
    // Checked when the flush runs, not when it was requested: a Save in between leaves nothing to
    // write.
    if (!_hasChange) return;
    _hasChange = false;
    engine::WriteBehind::WhenWritten(engine::Preferences().SaveInBackground(),
                                     [](const std::optional<engine::FileError>& error) { Report(error, _hasChange); });
  });
  // True here means only that the flush was requested; a later failure shows up through Report,
  // not in this result.
  return true;
}

bool PreferenceSerializer::Flush() {
  _hasChange = true;
  return SaveAtEndOfFrame();
}

}  // namespace OstrelKit::Common
