// The wrapper of one screen button whose click can be awaited. A concrete button supplies what
// Initialize, Show, Hide and OnClick do; OnClick runs on every click from the moment the
// component wakes, independent of anyone awaiting OnClickAsync.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

#include <cstdint>
#include <functional>

namespace Velmora::Main {

class ButtonUI : public engine::Component {
 public:
  // Editor-set; may be absent.
  engine::Ref<engine::Button> _button;

  // Adds a further click listener; nothing when there is no button.
  void AddOnClickListener(std::function<void()> action);
  // Completes at the next click after the call; ends cancelled with the token. Needs the button
  // (std::logic_error without one). Nothing is disabled while it waits.
  engine::Task<> OnClickAsync(engine::CancellationToken ct = {});

  virtual void Initialize() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void OnClick() = 0;

 protected:
  // Registers OnClick on the button (when there is one), then calls Initialize.
  void Awake() override;
  void OnDestroy() override;

 private:
  uint64_t _onClickListener = 0;
};

}  // namespace Velmora::Main
