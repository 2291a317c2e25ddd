// The testers' options panel: a registry of named options, grouped by category, that the
// windowed app draws over the game when the panel is open (F1 toggles it). Options are integer
// fields with a getter and a setter, and buttons. The registry knows nothing about drawing, so
// headless tests can read and press the options the panel would show.
//
// The panel is only drawn once it has been initialised (development builds do that at start-up);
// options may be registered either way.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class DebugPanel {
 public:
  struct IntOption {
    std::string category;
    std::string name;
    std::function<int()> get;
    std::function<void(int)> set;
  };
  struct ButtonOption {
    std::string category;
    std::string name;
    std::function<void()> press;
  };

  static void Initialize();
  static bool IsInitialized();

  static void AddInt(IntOption option);
  static void AddButton(ButtonOption option);
  static const std::vector<IntOption>& IntOptions();
  static const std::vector<ButtonOption>& ButtonOptions();
  // The categories in the order they were first used.
  static std::vector<std::string> Categories();
  // Finds an option by category and name; null when there is none.
  static const IntOption* FindInt(const std::string& category, const std::string& name);
  static const ButtonOption* FindButton(const std::string& category, const std::string& name);

  static bool IsOpen();
  static void SetOpen(bool open);

  // Forgets every option and the initialised and open flags (tests).
  static void Reset();
};

}  // namespace engine
