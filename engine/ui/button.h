// Button: a control that runs its click listeners when it is clicked (pressed and released over
// it with the primary button or a finger) while it is active and interactable.
//
// OnClickAsync waits for the next click after the call, checked at the update timing of the
// frame loop, so a click in a frame's input stage resumes the waiter later in that same frame.
// It only watches the click count, so it is unaffected by RemoveAllListeners and leaves the
// other listeners alone. It ends cancelled when its token is (or already was) cancelled, and when
// the button is destroyed while it waits.
#pragma once

#include "engine/async/task.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  // Clicks the button as the pointer would: nothing when inactive or not interactable.
  void Click();
  Task<> OnClickAsync(CancellationToken token = {});
  Observable<Unit> OnClickAsObservable() const { return onClick.AsObservable(); }

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
