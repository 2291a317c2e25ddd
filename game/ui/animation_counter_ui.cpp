/*
 * Keeps the target and the label apart. Current takes the new number at once, while a tween moves
 * the label towards it through UpdateLabel.
 */
#include "game/ui/animation_counter_ui.h"

#include "engine/tween/tweens.h"
#include "game/kit/layout_rect_extensions.h"

#include <memory>
#include <string>

namespace Tandri {

void AnimationCounterUI::UpdateLabel(int num) {
  size_t before = _counterLabel->GetText().size();
  _counterLabel->SetText(std::to_string(num));
  // Only the text length is compared: 9 to 10 refits the width, 10 to 11 keeps it.
  if (_counterLabel->GetText().size() == before) return;
  if (auto* rect = engine::LayoutRect::Of(_counterLabel->GetSceneObject()))
    LayoutRectExtensions::SetSizeDeltaX(*rect, _counterLabel->PreferredWidth());
}

void AnimationCounterUI::Set(int num) {
  UpdateLabel(num);
  Current = num;
}

void AnimationCounterUI::Play(int num) {
  int from = Current;
  if (num == from) return;
  if (_tween) {
    _tween->Kill(true);  // lands on the previous target, which the label then shows
    // Read again because finishing the old count can run OnCountStep subscribers, which may have
    // changed Current.
    from = Current;
  }
  Current = num;
  // Remembers the last number reported, so tween updates of 5, 5, 6 from 5 report only 6.
  auto shown = std::make_shared<int>(from);
  _tween = engine::Tweens::To<int>([from] { return from; },
                                   [this, shown](int value) {
                                     UpdateLabel(value);
                                     if (value == *shown) return;
                                     *shown = value;
                                     _onCountStep.OnNext(value);
                                   },
                                   num, _duration);
  _tween->SetLink(GetSceneObject());
}

}  // namespace Tandri
