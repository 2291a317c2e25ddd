#include "game/ui/button_ui.h"

#include <stdexcept>

namespace Velmora::Main {

void ButtonUI::Awake() {
  if (_button) _onClickListener = _button->onClick.AddListener([this] { OnClick(); });
  Initialize();
}

// The button may outlive this wrapper; its listener must not call into a destroyed component.
void ButtonUI::OnDestroy() {
  if (_button) _button->onClick.RemoveListener(_onClickListener);
}

void ButtonUI::AddOnClickListener(std::function<void()> action) {
  if (_button) _button->onClick.AddListener(std::move(action));
}

engine::Task<> ButtonUI::OnClickAsync(engine::CancellationToken ct) {
  if (!_button) throw std::logic_error("ButtonUI.OnClickAsync needs a button");
  return _button->OnClickAsync(ct);
}

}  // namespace Velmora::Main
