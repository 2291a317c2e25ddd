// The failure flags per kind of file and the change stream.
#include "game/kit/storage_status.h"

#include "engine/rx/subject.h"

#include <array>
#include <cerrno>

namespace OstrelKit::Common {
namespace {

// Remembers the outcome of the latest write per kind of file in one process-wide State and derives
// the player's notice from it. ReportFailure and ReportSuccess change an entry through Update,
// which builds the notice before and after the change and publishes the new one if the two differ.
// Current and IsFailing read the same State, so they agree with the latest report even without a
// subscriber.
struct State {
  // The errno of each kind's last failed write, or -1 once it went through.
  std::array<int, 2> failures{-1, -1};
  bool everFailed = false;
  engine::Subject<StorageNotice> changed;
};

State& Shared() {
  static State state;
  return state;
}

// Zero counts as a failure with an unknown reason. With both kinds failing, the entry of SaveFile
// is the one returned, since it comes first in the array.
int FirstFailure(const State& state) {
  for (int failure : state.failures)
    if (failure >= 0) return failure;
  return -1;
}

StorageNotice NoticeOf(const State& state) {
  const int failure = FirstFailure(state);
  if (failure >= 0) return {true, StorageStatus::FailureMessage(failure)};
  return {false, state.everFailed ? "Progress saved" : ""};
}

void Update(StorageKind kind, int failure) {
  State& state = Shared();
  const StorageNotice before = NoticeOf(state);
  // The enum value is the index, so a new StorageKind needs a larger array here and in Reset.
  state.failures[static_cast<size_t>(kind)] = failure;
  if (failure >= 0) state.everFailed = true;
  const StorageNotice after = NoticeOf(state);
  // If SaveFile already fails with ENOSPC and Preferences then fails with EIO, the notice keeps
  // its text and nothing is published.
  if (after.failing != before.failing || after.message != before.message) state.changed.OnNext(after);
}

}  // namespace

void StorageStatus::ReportFailure(StorageKind kind, int errorNumber) {
  // A negative number would read as "went through", so it becomes 0.
  Update(kind, errorNumber < 0 ? 0 : errorNumber);
}

void StorageStatus::ReportSuccess(StorageKind kind) {
  if (Shared().failures[static_cast<size_t>(kind)] >= 0) Update(kind, -1);
}

bool StorageStatus::IsFailing() { return FirstFailure(Shared()) >= 0; }

StorageNotice StorageStatus::Current() { return NoticeOf(Shared()); }

engine::Observable<StorageNotice> StorageStatus::OnChanged() { return Shared().changed.AsObservable(); }

// Subscribers are not told; Current simply returns the empty notice again.
void StorageStatus::Reset() {
  State& state = Shared();
  state.failures = {-1, -1};
  state.everFailed = false;
}

std::string StorageStatus::FailureMessage(int errorNumber) {
  const char* reason = nullptr;
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      reason = "storage is full";
      break;
    case EROFS:
      reason = "storage is read-only";
      break;
    case EACCES:
    case EPERM:
      reason = "storage is not writable";
      break;
    case EIO:
      reason = "storage failed";
      break;
    default:
      break;
  }
  std::string message = "Progress could not be saved";
  if (reason) message += std::string(": ") + reason;
  return message;
}

}  // namespace OstrelKit::Common
