// Graphic registration with its element.
#include "engine/ui/graphic.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/panel_group.h"

namespace engine {

// Ties a graphic to its element's LayoutRect, found or added on first use and then cached; Awake
// claims the rect's graphic slot and OnDestroy gives it up.
LayoutRect& Graphic::RectTransform() {
  if (!_rect) _rect = GetSceneObject().GetOrAddComponent<LayoutRect>();
  return *_rect;
}

Canvas* Graphic::GetCanvas() { return RectTransform().RootCanvas(); }

float Graphic::InheritedAlpha() const { return PanelGroup::EffectOn(GetSceneObject()).alpha; }

void Graphic::Awake() {
  LayoutRect& rect = RectTransform();
  if (rect._graphic && rect._graphic.Get() != this) {
    Logger::Warning(fmt::format("'{}' has two graphics; only the first one is drawn and hit", GetSceneObject().Name()));
    return;
  }
  rect._graphic = Ref<Graphic>(this);
}

void Graphic::OnDestroy() {
  // A second graphic on the object never took the slot, so its destruction must leave the first
  // one's registration alone.
  if (_rect && _rect->_graphic.Get() == this) _rect->_graphic.Reset();
}

}  // namespace engine
