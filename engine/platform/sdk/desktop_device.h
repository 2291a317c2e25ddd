// Device facts and hand-offs of the desktop the game runs on where no phone runtime exists: the
// user's language and opening a web address with the desktop's own handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdk {

class DesktopDevice {
 public:
  // The two-letter (or three-letter) language code of the user's locale, lowercase; "en" when the
  // locale names no language (unset, "C", "POSIX").
  static std::string Language();

  // True for an absolute http or https address with a host and no spaces or control characters.
  static bool IsWebUrl(std::string_view url);

  // Opens `url` with the desktop's handler (xdg-open), started directly with the address as its
  // only argument, never through a shell. Returns false, doing nothing, for anything IsWebUrl
  // refuses, and when the handler could not be started.
  static bool OpenUrl(const std::string& url);

  // Tests: replaces the program start (argv in, success out) so nothing is really opened; an
  // empty function restores the real one.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
};

}  // namespace engine::sdk
