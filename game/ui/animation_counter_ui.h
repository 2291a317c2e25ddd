// A number label that jumps to a value or counts to it over a short time, widening its element
// to the text whenever the number of digits changes. The coin counter and the power-up badges
// use it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/rx/subject.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

namespace Tandri {

class AnimationCounterUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _counterLabel;
  float _duration = 0.3f;  // seconds of one count

  // The value shown, or being counted to.
  int Current = 0;

  // Shows num at once.
  void Set(int num);
  // Counts from the shown value to num; a count under way first jumps to its target.
  void Play(int num);
  // Writes num and fits the label's width when its length changed.
  void UpdateLabel(int num);
  // Each new number a count (Play) shows on its way to its target; Set is not a count.
  engine::Observable<int> OnCountStep() const { return _onCountStep.AsObservable(); }

 private:
  engine::TweenHandle _tween;
  engine::Subject<int> _onCountStep;
};

}  // namespace Tandri
