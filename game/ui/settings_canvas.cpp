/*
 * Runs the settings dialog as a coroutine that ends with the button the player chose. ShowAsync
 * wires the switch buttons on its first call, refreshes the labels, plays "Show" and then waits
 * for close, home or cancellation. The switches work on their own through listeners while that
 * wait goes on, and do not end it.
 */
#include "game/ui/settings_canvas.h"

#include "game/kit/authored_field.h"
#include "game/kit/task_helper.h"

#include <string>

namespace Wirra::Game {

namespace {

// Does nothing unless both functions are set, so a switch the scene left unwired is simply inert.
void Flip(const SettingsCanvas::Switch& setting) {
  if (setting.isOn && setting.setOn) setting.setOn(!setting.isOn());
}

void Describe(engine::Text* label, const char* name, const SettingsCanvas::Switch& setting) {
  if (label && setting.isOn) label->SetText(std::string(name) + (setting.isOn() ? ": On" : ": Off"));
}

}  // namespace

void SettingsCanvas::WireSwitches() {
  // Once, at the first showing, when every authored field is in place.
  if (_switchesWired) return;
  // Set for good: a second round of listeners would flip a setting twice per tap and leave it
  // where it was.
  _switchesWired = true;
  // The listeners hold this reference instead of a bare this, and test it first, because a click
  // may come after the canvas is gone.
  engine::Ref<SettingsCanvas> self(*this);
  if (engine::Button* haptic = _hapticButton.Get())
    haptic->onClick.AddListener([self] {
      if (!self) return;
      Flip(self->hapticSwitch);
      // The label is read back through isOn, so it shows what the setting now is, even if setOn
      // did not take the new value.
      self->Refresh();
    });
  if (engine::Button* sound = _soundButton.Get())
    sound->onClick.AddListener([self] {
      if (!self) return;
      Flip(self->soundSwitch);
      self->Refresh();
    });
}

void SettingsCanvas::Refresh() {
  Describe(_hapticLabel.Get(), "Haptics", hapticSwitch);
  Describe(_soundLabel.Get(), "Sound", soundSwitch);
}

engine::Task<SettingsCanvas::Result> SettingsCanvas::ShowAsync(bool homeButton, engine::CancellationToken ct) {
  WireSwitches();
  Refresh();
  engine::Animator& animator = RequireAuthored(_animator, "SettingsCanvas", "_animator");
  engine::Button& close = RequireAuthored(_closeButton, "SettingsCanvas", "_closeButton");
  engine::Button& home = RequireAuthored(_homeButton, "SettingsCanvas", "_homeButton");
  // A hidden home button cannot be clicked, so only close (or cancellation) ends the dialog.
  home.GetSceneObject().SetActive(homeButton);
  animator.Play("Show");
  auto waitClose = [&close](engine::CancellationToken t) { return close.OnClickAsync(t); };
  auto waitHome = [&home](engine::CancellationToken t) { return home.OnClickAsync(t); };
  // The order of the waits fixes the index: close is 0, home is 1.
  engine::Task<int> race = TaskHelper::WhenAnyWithCancellation(waitClose, waitHome, ct);
  int index = co_await race;
  // The dialog may have been torn down while it waited.
  if (_animator) _animator->Play("Hide");
  // Only index 1 means Home; every other outcome, cancellation included, counts as Close.
  co_return index == 1 ? Result::Home : Result::Close;
}

}  // namespace Wirra::Game
