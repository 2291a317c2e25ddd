// Graphic: the base of every drawn UI element (Image, Text): a colour, and whether the element
// catches the pointer. It needs a LayoutRect on its object and adds one if there is none.
//
// The drawn colour is `color` x the tint a button or slider sets on its target graphic (its
// pressed/disabled look), with the alpha multiplied by the enclosing panel groups. The tint is
// kept apart from `color` so that animations of the colour and the button's look never fight.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/screen.h"

namespace engine {

class Canvas;
class LayoutRect;

class Graphic : public Component {
 public:
  // Editor-set fields.
  Vec4 color{1.0f};
  bool raycastTarget = true;

  LayoutRect& RectTransform();
  // The root canvas this graphic is drawn by, or null.
  Canvas* GetCanvas();

  const Vec4& Tint() const { return _tint; }
  void SetTint(const Vec4& tint) { _tint = tint; }

  // The product of the enclosing panel groups' alpha.
  float InheritedAlpha() const;
  // What the renderer should draw with: colour x tint, alpha x enclosing groups.
  Vec4 DrawColor(float groupAlpha) const { return color * _tint * Vec4(1, 1, 1, groupAlpha); }

  // Whether a pointer at `local` (in the element's space) over its rect counts as a hit. The
  // whole rect does by default; a graphic with holes may say otherwise.
  virtual bool HitsLocalPoint(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<LayoutRect> _rect;
  Vec4 _tint{1.0f};
};

}  // namespace engine
