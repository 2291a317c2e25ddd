// Slider value rules, pointer mapping and the fill/handle anchors.
#include "engine/ui/slider.h"

#include "engine/ui/layout_rect.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The base runs first to find the target graphic; the LayoutRect made here is the one
// SetFromPointer measures the pointer against.
void Slider::Awake() {
  Selectable::Awake();
  GetSceneObject().GetOrAddComponent<LayoutRect>();
  UpdateVisuals();
}

// The fill and handle are usually wired after the slider is created.
void Slider::Start() { UpdateVisuals(); }

float Slider::Constrain(float value) const {
  // The limits may be set in either order, but std::clamp needs low <= high.
  float low = std::min(_minValue, _maxValue), high = std::max(_minValue, _maxValue);
  value = std::clamp(value, low, high);
  if (_wholeNumbers) value = std::round(value);
  return value;
}

void Slider::Set(float value, bool notify) {
  float constrained = Constrain(value);
  // An unchanged value ends here, so listeners hear only real changes, and one that sets the same
  // value again does not loop.
  if (constrained == _value) return;
  // The value and the visuals are up to date before listeners run, so they can read the slider
  // back.
  _value = constrained;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
  _minValue = value;
  Set(_value, true);
  // Set returns early when the value still fits, yet its place along the slider has moved: with 5
  // in 0..10, raising the maximum to 20 keeps 5 but moves the handle from 0.5 to 0.25.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  _maxValue = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  _wholeNumbers = whole;
  Set(_value, true);
}

float Slider::NormalizedValue() const {
  if (_maxValue == _minValue) return 0;
  // Also holds for swapped limits: minimum 10, maximum 0 and value 4 give -6 / -10 = 0.6.
  return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(_minValue + (_maxValue - _minValue) * normalized); }

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button != 0 || !IsInteractable()) return;
  SetFromPointer(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
  // The knob follows the finger from its first movement.
  data.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button != 0 || !IsInteractable()) return;
  SetFromPointer(data);
}

void Slider::SetFromPointer(const PointerEventData& data) {
  LayoutRect* rect = LayoutRect::Of(GetSceneObject());
  if (!rect) return;
  auto local = rect->ScreenToLocalPoint(data.position);
  if (!local) return;
  Rect r = rect->Rect();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float extent = horizontal ? r.width : r.height;
  if (extent <= 0) return;
  // Distance from the left or bottom edge as a fraction, with the other axis ignored. On a 400 px
  // wide slider, a point 100 px from the left gives 0.25, which RightToLeft turns into 0.75 below.
  float t = horizontal ? (local->x - r.x) / r.width : (local->y - r.y) / r.height;
  t = std::clamp(t, 0.0f, 1.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float at = reversed ? 1 - n : n;
  // A point `a` of the way along the slider and `cross` of the way across it.
  auto point = [&](float a, float cross) { return horizontal ? Vec2(a, cross) : Vec2(cross, a); };
  if (LayoutRect* fill = fillRect.Get()) {
    // The fill grows from the start edge: at 0.25, LeftToRight fills 0 to 0.25 and RightToLeft
    // fills 0.75 to 1.
    float from = reversed ? at : 0, to = reversed ? 1 : at;
    fill->SetAnchors(point(from, 0), point(to, 1));
  }
  // Both anchors meet at the value along the slider and span it across, so the handle's own size
  // delta sets its length.
  if (LayoutRect* handle = handleRect.Get()) handle->SetAnchors(point(at, 0), point(at, 1));
}

}  // namespace engine
