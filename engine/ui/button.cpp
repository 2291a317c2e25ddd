// Button clicks and the awaitable click.
#include "engine/ui/button.h"

#include "engine/async/scheduler.h"

namespace engine {
namespace {

// Finishes once the button's click event has fired since the wait began.
class ButtonClickAwaiter : public NodeAwaiter<ButtonClickAwaiter> {
 public:
  ButtonClickAwaiter(Button& button, CancellationToken token)
      : NodeAwaiter(button.GetWorld(), std::move(token), Timing::Update),
        _button(button),
        _clicksAtStart(button.onClick.InvokeCount()) {}

  bool Poll(World&) override {
    Button* button = _button.Get();
    if (!button) {
      canceled = true;  // nothing left to click
      return true;
    }
    return button->onClick.InvokeCount() != _clicksAtStart;
  }

 private:
  Ref<Button> _button;
  uint64_t _clicksAtStart;
};

}  // namespace

void Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != 0) return;
  Click();
}

Task<> Button::OnClickAsync(CancellationToken token) { co_await ButtonClickAwaiter(*this, std::move(token)); }

}  // namespace engine
