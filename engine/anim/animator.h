// Plays named states of a shared state table on an object and its descendants. Each layer has
// one current state; Play switches it at once (no blending). A state's normalised time is the
// time spent in it over its clip's duration: 1.0 once the clip has played through, and it keeps
// counting past that (2.0 is twice through), so callers can wait for "has played once" on any
// clip. A looping clip wraps its pose; a non-looping one holds its last pose. Layers are applied
// in order, so a higher layer wins where two drive the same property.
//
// Time advances in the frame's animation step (AnimatorSystem, after Update and the update-timing
// task continuations), by scaled time unless useUnscaledTime. A disabled animator, or one on an
// inactive object, holds its pose and its time.
#pragma once

#include "engine/anim/animation_properties.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/rx/subject.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

struct AnimatorStateInfo {
  std::string name;  // empty when the layer plays nothing
  float normalizedTime = 0;
  float length = 0;  // the clip's duration in seconds
  bool loop = false;

  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

struct AnimatorPlayed {
  std::string state;
  int layer = 0;
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  // Multiplies the time the animator advances by.
  float speed = 1;
  bool useUnscaledTime = false;

  // Switches `layer`'s current state to `stateName` at once, starting at `normalizedTime`, and
  // applies that pose now if the animator is active and enabled. An unknown state (or no table)
  // is logged as an error naming it and changes nothing.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
  bool HasState(std::string_view stateName) const { return controller && controller->Find(stateName); }
  // Each successful Play, in the call itself (so a listener hears it in the frame it happened);
  // the default state an animator starts in is not a play.
  Observable<AnimatorPlayed> OnPlay() const { return _onPlay.AsObservable(); }

  // Advances every layer by `seconds` (before speed) and applies the pose; the frame's animation
  // step calls this.
  void Advance(double seconds);

 protected:
  void Awake() override;

 private:
  struct Binding {
    Ref<SceneObject> target;
    const AnimationBinder* binder = nullptr;
    const AnimationTrack* track = nullptr;
  };
  struct Layer {
    std::string state;
    // Keeps the table alive while its clip plays, even if `controller` is swapped meanwhile.
    std::shared_ptr<const AnimatorController> table;
    const AnimationClip* clip = nullptr;
    double elapsed = 0;  // seconds in the state; double so n frames of 1/n s make exactly 1.0
    std::vector<Binding> bindings;
  };

  void Bind(Layer& layer);
  void Apply(Layer& layer);
  SceneObject* ResolveTarget(std::string_view path) const;
  void WarnOnce(const std::string& key, const std::string& text);

  std::vector<Layer> _layers;
  std::set<std::string> _warned;
  bool _defaultPlayed = false;
  bool _startingDefault = false;
  Subject<AnimatorPlayed> _onPlay;
};

}  // namespace engine
