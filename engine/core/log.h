// The engine's log: ordinary messages, warnings and errors, written through spdlog.
// Listeners let tests (and the debug panel) see exactly what was logged.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogSeverity { Message, Warning, Error };

struct LogEntry {
  LogSeverity severity;
  std::string text;
};

class Logger {
 public:
  using Listener = std::function<void(const LogEntry&)>;

  static void Message(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogSeverity severity, std::string_view text);

  // Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Console output can be silenced (benchmarks, noisy tests); listeners still hear everything.
  static void SetConsoleEnabled(bool enabled);
};

// Records every log entry while it lives; used by tests to assert on what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return _entries; }
  int Count(LogSeverity severity) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { _entries.clear(); }

 private:
  std::vector<LogEntry> _entries;
  int _id;
};

}  // namespace engine
