// Slider: a value between minValue and maxValue that the player sets by pressing or dragging
// along the slider's rect (its own element's rect, in the slider's direction). The slider
// shows its value by setting the anchors of its fill rect (stretched from the start edge to the
// value) and of its handle rect (at the value), so the renderer needs nothing special to draw it.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class LayoutRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  // Editor-set fields.
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<LayoutRect> fillRect;
  Ref<LayoutRect> handleRect;
  UiEvent<float> onValueChanged;

  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetWholeNumbers(bool whole);

  float Value() const { return _value; }
  // Clamps (and rounds for whole numbers); listeners hear it when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at minValue, 1 at maxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  float Constrain(float value) const;
  void Set(float value, bool notify);
  void SetFromPointer(const PointerEventData& data);
  void UpdateVisuals();

  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
};

}  // namespace engine
