// A levelled log for kit code: each call passes its message unchanged to the engine's log when
// the current level lets it through.
#pragma once

#include "engine/core/log.h"

#include <cstdint>
#include <fmt/format.h>

namespace OstrelKit::Common {

// Filters messages by one shared level before they reach the engine's log. The numbers run from
// quietest to most talkative and Emit compares them directly, so a new level has to keep that
// order. Suppress silences everything, since each call needs at least 1.
enum class LogLevel : uint8_t { Suppress = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Verbose = 5 };

class Log {
 public:
  static LogLevel GetLogLevel() { return _level; }
  static void SetLogLevel(LogLevel level) { _level = level; }

  template <class T>
  static void Verbose(const T& message) { Emit(LogLevel::Verbose, engine::LogSeverity::Message, message); }
  template <class T>
  static void Debug(const T& message) { Emit(LogLevel::Debug, engine::LogSeverity::Message, message); }
  template <class T>
  static void Info(const T& message) { Emit(LogLevel::Info, engine::LogSeverity::Message, message); }
  template <class T>
  static void Warn(const T& message) { Emit(LogLevel::Warn, engine::LogSeverity::Warning, message); }
  template <class T>
  static void Error(const T& message) { Emit(LogLevel::Error, engine::LogSeverity::Error, message); }

 private:
  template <class T>
  static void Emit(LogLevel needed, engine::LogSeverity severity, const T& message) {
    // At the default Debug (4), Info (3) passes and Verbose (5) stops here. Returning before the
    // format call spares filtered messages that cost.
    if (static_cast<uint8_t>(_level) < static_cast<uint8_t>(needed)) return;
    engine::Logger::Write(severity, fmt::format("{}", message));
  }
  static inline LogLevel _level = LogLevel::Debug;
};

}  // namespace OstrelKit::Common
