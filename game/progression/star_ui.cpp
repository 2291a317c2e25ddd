/*
 * Drives one star slot through its animator, which is found on first use and then played into the
 * hidden or the revealing state.
 */
#include "game/progression/star_ui.h"

#include "engine/core/scene_object.h"
#include "game/kit/animator_wait.h"
#include "game/kit/authored_field.h"

namespace Wirra::Game {

engine::Animator& StarUI::Animator() {
  // An animator set in the scene wins over the lookup.
  if (!_animator) _animator = GetSceneObject().GetComponent<engine::Animator>();
  return RequireAuthored(_animator, "StarUI", "_animator");
}

void StarUI::Initialize() { Animator().Play("Hide"); }

engine::Task<> StarUI::ShowAsync(engine::CancellationToken ct) {
  return PlayAndWaitAsync(Animator(), "Show", std::move(ct));
}

}  // namespace Wirra::Game
