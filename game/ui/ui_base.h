// The base of a screen element that can be shown and hidden and tells listeners each time it is
// hidden. Show and Hide switch the element's own scene object.
#pragma once

#include "engine/core/component.h"
#include "engine/rx/subject.h"
#include "engine/ui/layout_rect.h"

namespace Velmora::Main {

class UiBase : public engine::Component {
 public:
  // The element's own active flag (not whether its parents are active).
  bool IsActive() const;
  // The element's layout rectangle, or null when it has none.
  engine::LayoutRect* rectTransform() const;

  virtual void Show();
  // Deactivates the object, then tells the hide stream, also when it was already hidden.
  virtual void Hide();
  engine::Observable<engine::Unit> OnHideAsStream() const { return _onHide.AsObservable(); }

 private:
  engine::Subject<engine::Unit> _onHide;
};

}  // namespace Velmora::Main
