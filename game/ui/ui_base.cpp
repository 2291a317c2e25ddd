/*
 * Switches an element's own scene object on and off, and sends one event for each hide, after the
 * object is off.
 */
#include "game/ui/ui_base.h"

#include "engine/core/scene_object.h"

namespace Velmora::Main {

bool UiBase::IsActive() const { return GetSceneObject().ActiveSelf(); }

engine::LayoutRect* UiBase::rectTransform() const { return engine::LayoutRect::Of(GetSceneObject()); }

void UiBase::Show() { GetSceneObject().SetActive(true); }

void UiBase::Hide() {
  GetSceneObject().SetActive(false);
  _onHide.OnNext(engine::Unit{});
}

}  // namespace Velmora::Main
