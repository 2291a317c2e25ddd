// The desktop's language and URL handler.
#include "engine/platform/sdk/desktop_device.h"

#include "engine/core/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace engine::sdk {
namespace {

DesktopDevice::Launcher& CustomLauncher() {
  static DesktopDevice::Launcher launcher;
  return launcher;
}

bool Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The handler usually exits at once after handing over to the browser; reap it off the main
  // thread so it neither blocks a frame nor lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// The language part of a locale name such as "pt_BR.UTF-8" or "de".
std::string LanguageOf(std::string_view locale) {
  std::string language;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return language;
}

}  // namespace

std::string DesktopDevice::Language() {
  // The locale variables in the order the C library gives them precedence for messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string language = LanguageOf(value);
    if (language == "c" || language == "posix") break;
    if (language.size() >= 2 && language.size() <= 3) return language;
  }
  return "en";
}

bool DesktopDevice::IsWebUrl(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("https://"))
    rest = url.substr(8);
  else if (url.starts_with("http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool DesktopDevice::OpenUrl(const std::string& url) {
  if (!IsWebUrl(url)) {
    Logger::Warning("refused to open an address that is not an http or https URL");
    return false;
  }
  std::vector<std::string> argv{"xdg-open", url};
  bool started = CustomLauncher() ? CustomLauncher()(argv) : Spawn(argv);
  if (!started) Logger::Warning("the desktop's URL handler (xdg-open) could not be started");
  return started;
}

void DesktopDevice::SetLauncher(Launcher launcher) { CustomLauncher() = std::move(launcher); }

}  // namespace engine::sdk
