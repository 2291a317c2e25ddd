// Routes engine log entries to spdlog's console logger and to the registered listeners.
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

// Each log entry passes through Write, which prints it if the console is on and then hands it to
// the listeners. One mutex guards the listener list, the id counter and the console flag, all kept
// in a single state created on first use. LogCapture is a listener that stores entries for as long
// as it lives.
struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Logger::Listener>> listeners;
  int nextId = 1;
  bool console = true;
  std::shared_ptr<spdlog::logger> sink = [] {
    // spdlog registers loggers by name and throws on a duplicate, so this must run only once per
    // process.
    auto logger = spdlog::stderr_color_mt("engine");
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return logger;
  }();
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Logger::Message(std::string_view text) { Write(LogSeverity::Message, text); }
void Logger::Warning(std::string_view text) { Write(LogSeverity::Warning, text); }
void Logger::Error(std::string_view text) { Write(LogSeverity::Error, text); }

void Logger::Write(LogSeverity severity, std::string_view text) {
  auto& state = State();
  // Delivery works on a copy, so a listener may add or remove listeners while it runs; the change
  // applies from the next Write.
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(state.mutex);
    if (state.console) {
      switch (severity) {
        // The text is passed as an argument, not as the format string, so braces in it are printed
        // literally.
        case LogSeverity::Message: state.sink->info("{}", text); break;
        case LogSeverity::Warning: state.sink->warn("{}", text); break;
        case LogSeverity::Error: state.sink->error("{}", text); break;
      }
    }
    for (auto& [id, listener] : state.listeners) listeners.push_back(listener);
  }
  // Listeners run outside the lock so that one may log in turn.
  LogEntry entry{severity, std::string(text)};
  for (auto& listener : listeners) listener(entry);
}

int Logger::AddListener(Listener listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Ids count up and are not reused after removal, so an old id cannot remove a newer listener.
  int id = state.nextId++;
  state.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Logger::RemoveListener(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](auto& entry) { return entry.first == id; });
}

void Logger::SetConsoleEnabled(bool enabled) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.console = enabled;
}

LogCapture::LogCapture() {
  // The listener holds this object's address, which is why the destructor must unregister it.
  _id = Logger::AddListener([this](const LogEntry& entry) { _entries.push_back(entry); });
}

LogCapture::~LogCapture() { Logger::RemoveListener(_id); }

int LogCapture::Count(LogSeverity severity) const {
  return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                        [severity](const LogEntry& e) { return e.severity == severity; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  // An empty fragment matches any entry, but the result is still false when nothing was captured.
  return std::any_of(_entries.begin(), _entries.end(),
                     [fragment](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
