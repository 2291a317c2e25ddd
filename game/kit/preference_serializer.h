// Whole records in the preference store, as JSON text under one key, with a deferred flush:
// SetData changes memory only and Save writes the store when something changed since the last
// save. Records convert with nlohmann's to_json/from_json.
#pragma once

#include "engine/platform/json_parse.h"
#include "engine/platform/preference_store.h"

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace OstrelKit::Common {

class PreferenceSerializer {
 public:
  // The record under the key; the default when the key is missing, empty, or not a valid record
  // within the records' limits.
  template <class T>
  static T GetData(std::string_view key, T defaultValue) {
    std::string text = engine::Preferences().GetString(key, "");
    if (text.empty()) return defaultValue;
    try {
      return engine::ParseJson(text, engine::JsonLimits::PreferenceRecord(), std::string(key)).get<T>();
    } catch (const std::exception&) {
      return defaultValue;
    }
  }

  // Stores the record as JSON; false (and the previous text kept) when that fails.
  template <class T>
  static bool SetData(std::string_view key, const T& data) {
    bool stored = false;
    try {
      std::string text = nlohmann::json(data).dump();
      engine::Preferences().SetString(key, text);
      stored = true;
    } catch (const std::exception&) {
      stored = false;
    }
    _hasChange = true;
    return stored;
  }

  // Flushes the store when something was set since the last save, and returns once it is on the
  // disk. Never throws: a failed flush is logged and reported to StorageStatus, and keeps the
  // change pending so the next Save tries again. False when the store could not be written.
  static bool Save();
  // Save without the wait, for the frame thread: the flush runs at the end of the current frame,
  // once however often it is asked for in the frame, and is written behind the frames that follow;
  // its failure is reported as Save's. Without a running world it is Save.
  static bool SaveAtEndOfFrame();
  // Marks the store changed by someone else (a preference set directly) and flushes it as
  // SaveAtEndOfFrame: several marks raised in one frame cost one write.
  static bool Flush();

  static std::mutex LockObject;

 private:
  static std::atomic<bool> _hasChange;
};

}  // namespace OstrelKit::Common
