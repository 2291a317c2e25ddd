// Whether the player's data reaches the device. A save or a preference flush that fails reports
// here instead of throwing into the flow that asked for it (the level loop, a quit): the data stays
// in memory, the next save point tries again, and the notice on screen tells the player.
#pragma once

#include "engine/rx/observable.h"

#include <string>

namespace OstrelKit::Common {

enum class StorageKind { SaveFile, Preferences };

struct StorageNotice {
  bool failing = false;
  // For the player: "Progress could not be saved: storage is full", or, once every write went
  // through again, "Progress saved".
  std::string message;
};

class StorageStatus {
 public:
  // A write of `kind` failed with the OS error `errorNumber` (0 when unknown).
  static void ReportFailure(StorageKind kind, int errorNumber);
  // A write of `kind` went through.
  static void ReportSuccess(StorageKind kind);

  static bool IsFailing();
  // The notice for the current state (an empty message when nothing ever failed).
  static StorageNotice Current();
  // Fires when the state changes: the first failure, a different reason, every write through again.
  static engine::Observable<StorageNotice> OnChanged();

  // Forgets every failure (a new process, a new data folder); subscriptions stay.
  static void Reset();

  // The player's words for an OS error.
  static std::string FailureMessage(int errorNumber);
};

}  // namespace OstrelKit::Common
