// The settings dialog: close, a home button that the caller may leave out, and the haptics and
// sound switches. Each switch button flips the setting the scene wires to it and says its state
// on its label ("Haptics: On"); the dialog itself stores nothing.
#pragma once

#include "engine/ui/text.h"

#include <functional>

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "game/kit/singleton_component.h"

#include <cstdint>

namespace Wirra::Game {

class SettingsCanvas : public SingletonComponent<SettingsCanvas> {
 public:
  enum class Result : int32_t { Close = 0, Home = 1 };

  // --- authored ---
  engine::Ref<engine::Button> _closeButton;
  engine::Ref<engine::Button> _hapticButton;
  engine::Ref<engine::Button> _soundButton;
  engine::Ref<engine::Button> _homeButton;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Text> _hapticLabel;
  engine::Ref<engine::Text> _soundLabel;

  struct Switch {
    std::function<bool()> isOn;
    std::function<void(bool)> setOn;
  };
  Switch hapticSwitch;
  Switch soundSwitch;

  // The labels as the settings stand now.
  void Refresh();

  // homeButton: whether the home button is offered. A cancelled token ends the dialog as Close.
  engine::Task<Result> ShowAsync(bool homeButton, engine::CancellationToken ct);

 private:
  void WireSwitches();
  bool _switchesWired = false;
};

}  // namespace Wirra::Game
