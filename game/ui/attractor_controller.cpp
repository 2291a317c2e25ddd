/*
 * Splits a claim into shares, gives each share to a pooled AttractorUI with a growing delay, and
 * returns the effect to the pool when it arrives. _isPlaying covers the whole run: it is set
 * before the first launch and cleared by the last arrival or by a forced completion. Awake has to
 * build the pool before a claim can be played.
 */
#include "game/ui/attractor_controller.h"

#include "engine/core/scene_object.h"

#include <stdexcept>

namespace Velmora::Main {

void AttractorController::Awake() {
  Wirra::Game::ObjectPool<AttractorUI>::Steps steps;
  steps.create = [this] { return CreateEffect(); };
  steps.handOut = [](AttractorUI& effect) { effect.GetSceneObject().SetActive(true); };
  steps.takeBack = [](AttractorUI& effect) { effect.GetSceneObject().SetActive(false); };
  _effectPool = std::make_unique<Wirra::Game::ObjectPool<AttractorUI>>(std::move(steps), true, 10, 10000);
}

// The pooled objects are children of this one and go with it.
void AttractorController::OnDestroy() { _effectPool.reset(); }

AttractorUI* AttractorController::CreateEffect() {
  if (!_attractorUI.build)
    throw std::logic_error("AttractorController \"" + GetSceneObject().Name() + "\" has no effect template");
  engine::SceneObject& instance = GetWorld().Instantiate(_attractorUI, &GetSceneObject());
  auto* effect = instance.GetComponent<AttractorUI>();
  if (!effect)
    throw std::logic_error("the effect template \"" + _attractorUI.name + "\" has no AttractorUI on its root");
  return effect;
}

void AttractorController::PlayClaimAnimation(int claim, engine::Vec3 startPoint, engine::Vec3 endPoint,
                                             std::function<void(int)> onSucked) {
  if (_isPlaying) throw std::runtime_error("Can not play. Animation is not completed");
  // This also keeps Bursts from dividing the duration by a count of zero.
  if (claim < 1) return;
  Bursts bursts(BurstLimit, claim, _duration);
  _isPlaying = true;
  _attractors.clear();
  // Shared by the handlers of this claim, since each one holds its own copy of the captures.
  auto completed = std::make_shared<int>(0);
  int remaining = claim;
  // A claim of 100 gives 30 effects: 29 carry 100 / 30 = 3 and the last carries 100 - 87 = 13. A
  // claim of 7 gives 7 effects of 1.
  const int count = bursts.Count();
  for (int i = 0; i < count; ++i) {
    AttractorUI* effect = _effectPool->Get();
    _attractors.emplace_back(effect);
    // Every effect but the last carries an equal part; the last carries what is left over.
    int share = i == count - 1 ? remaining : claim / count;
    remaining -= share;
    engine::Ref<AttractorUI> arrived(effect);
    effect->PlayAnimation(startPoint, endPoint, bursts.Interval() * static_cast<float>(i),
                          [this, share, arrived, completed, count, onSucked] {
                            if (onSucked) onSucked(share);
                            _onEffectArrived.OnNext(share);
                            if (arrived && _effectPool) _effectPool->Release(*arrived);
                            // Counted after the share is reported, so in an unforced run a handler
                            // of the last share still finds the claim playing.
                            if (++*completed >= count) _isPlaying = false;
                          });
  }
}

void AttractorController::ForceCompleteClaimAnimation() {
  if (!_isPlaying) return;
  _isPlaying = false;
  // A copy, because _isPlaying is already false: a handler run by the completion may start a new
  // claim, which clears _attractors.
  auto attractors = _attractors;
  for (auto& effect : attractors)
    if (effect) effect->ForceCompleteAnimation();
}

}  // namespace Velmora::Main
