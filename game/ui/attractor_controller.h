// The claim animation: an amount split into at most 30 flying effects, launched one after
// another from a start point to an end point, each reporting its share of the amount when it
// arrives. The home screen flies the owned stars into the mission target with it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/rx/subject.h"
#include "game/ui/attractor_ui.h"
#include "game/ui/particle_provider.h"

#include <functional>
#include <memory>
#include <vector>

namespace Velmora::Main {

class AttractorController : public engine::Component {
 public:
  // How one claim is split: Count effects (at most Limit), launched Interval seconds apart over
  // Duration.
  class Bursts {
   public:
    Bursts(int limit, int count, float duration)
        : _limit(limit), _count(count < limit ? count : limit), _duration(duration), _interval(duration / _count) {}
    int Limit() const { return _limit; }
    int Count() const { return _count; }
    float Duration() const { return _duration; }
    float Interval() const { return _interval; }

   private:
    int _limit;
    int _count;
    float _duration;
    float _interval;
  };

  static constexpr int BurstLimit = 30;

  // --- authored ---
  engine::ObjectTemplate _attractorUI;  // one effect; its root carries an AttractorUI
  float _duration = 0.8f;               // seconds over which a claim launches its effects

  bool IsPlaying() const { return _isPlaying; }

  // Starts a claim of `claim` (nothing below 1) from `startPoint` to `endPoint`, world positions.
  // onSucked (may be empty) hears each effect's share as it arrives; the shares add up to claim.
  // Throws std::runtime_error while a claim is still playing.
  void PlayClaimAnimation(int claim, engine::Vec3 startPoint, engine::Vec3 endPoint, std::function<void(int)> onSucked);
  // Lands every effect still in flight at once, reporting their shares.
  void ForceCompleteClaimAnimation();
  // Each effect as it arrives, with its share, after onSucked has heard it.
  engine::Observable<int> OnEffectArrived() const { return _onEffectArrived.AsObservable(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  AttractorUI* CreateEffect();

  std::unique_ptr<Wirra::Game::ObjectPool<AttractorUI>> _effectPool;
  std::vector<engine::Ref<AttractorUI>> _attractors;
  bool _isPlaying = false;
  engine::Subject<int> _onEffectArrived;
};

}  // namespace Velmora::Main
