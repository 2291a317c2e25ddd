// The shared body of the dialogs that offer to keep on playing (slots full, time up): a paid
// panel with the price or a free panel, a keep-playing button and a close button.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "game/kit/authored_field.h"
#include "game/kit/singleton_component.h"
#include "game/kit/task_helper.h"

#include <string>

namespace Wirra::Game {

template <class T>
class KeepPlayingDialog : public SingletonComponent<T> {
 public:
  // --- authored ---
  engine::Ref<engine::LayoutRect> _paid;  // shown when keeping on playing costs something
  engine::Ref<engine::LayoutRect> _free;  // shown when it is free
  engine::Ref<engine::Button> _keepPlayingButton;
  engine::Ref<engine::Button> _closeButton;
  engine::Ref<engine::Text> _keepPlayingCost;
  engine::Ref<engine::Animator> _animator;

 protected:
  // True when keep playing was pressed; false for close and for a cancelled token.
  engine::Task<bool> RunAsync(const char* owner, int retryCost, bool isFree, engine::CancellationToken ct) {
    engine::Animator& animator = RequireAuthored(_animator, owner, "_animator");
    engine::Button& close = RequireAuthored(_closeButton, owner, "_closeButton");
    engine::Button& keepPlaying = RequireAuthored(_keepPlayingButton, owner, "_keepPlayingButton");
    engine::LayoutRect& paid = RequireAuthored(_paid, owner, "_paid");
    engine::LayoutRect& free = RequireAuthored(_free, owner, "_free");
    paid.GetSceneObject().SetActive(!isFree);
    free.GetSceneObject().SetActive(isFree);
    // The free panel leaves the price label as it was.
    if (!isFree) RequireAuthored(_keepPlayingCost, owner, "_keepPlayingCost").SetText(std::to_string(retryCost));
    animator.Play("Show");
    auto waitClose = [&close](engine::CancellationToken t) { return close.OnClickAsync(t); };
    auto waitKeepPlaying = [&keepPlaying](engine::CancellationToken t) { return keepPlaying.OnClickAsync(t); };
    engine::Task<int> race = TaskHelper::WhenAnyWithCancellation(waitClose, waitKeepPlaying, ct);
    int index = co_await race;
    // The dialog may have been torn down while it waited.
    if (_animator) _animator->Play("Hide");
    co_return index == 1;
  }
};

}  // namespace Wirra::Game
