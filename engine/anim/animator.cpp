// Switching states, advancing time and writing the pose through the property binders.
#include "engine/anim/animator.h"

#include "engine/anim/animator_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A clip authored with no length still has to report "played through": time is measured against
// at least this, so it passes 1.0 on its first advance.
constexpr double kShortestClip = 1e-3;

// Play multiplies by this and GetCurrentStateInfo divides by it, so a start time reads back as
// given and a zero duration never divides by zero.
double EffectiveDuration(const AnimationClip& clip) {
  return std::max(static_cast<double>(clip.duration), kShortestClip);
}

}  // namespace

// Registering here is what gets Advance called in the frame's animation step.
void Animator::Awake() { AnimatorSystem::Of(GetWorld()).Add(*this); }

// Both checks come before anything is changed, so a refused play leaves the current state, its
// time and the pending default state untouched.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const std::string& owner = GetSceneObject().Name();
  if (layer < 0) {
    Logger::Error(
        fmt::format("Animator on '{}': cannot play '{}' on layer {}; layers start at 0", owner, stateName, layer));
    return;
  }
  const AnimationClip* clip = controller ? controller->Find(stateName) : nullptr;
  if (!clip) {
    Logger::Error(controller
                      ? fmt::format("Animator on '{}': no state named '{}'", owner, stateName)
                      : fmt::format("Animator on '{}': cannot play '{}', it has no state table", owner, stateName));
    return;
  }
  _defaultPlayed = true;  // an explicit play replaces the default state
  // Layers skipped over get no clip: a first play on layer 2 also creates 0 and 1, which Advance
  // and GetCurrentStateInfo pass over.
  if (static_cast<size_t>(layer) >= _layers.size()) _layers.resize(static_cast<size_t>(layer) + 1);
  Layer& current = _layers[static_cast<size_t>(layer)];
  current.state = std::string(stateName);
  // Letting go of the previous table may destroy the clip that the old bindings point into, so
  // Bind must rebuild them before the next Apply.
  current.table = controller;
  current.clip = clip;
  // Normalised time becomes seconds here: 0.25 of a 0.5 s clip starts at 0.125 s. A negative start
  // is clamped to 0.
  current.elapsed = std::max(0.0, static_cast<double>(normalizedTime) * EffectiveDuration(*clip));
  Bind(current);
  // When inactive or disabled, the pose waits for the first Advance after the animator is active
  // and enabled again.
  if (IsActiveAndEnabled()) Apply(current);
  if (!_startingDefault) _onPlay.OnNext(AnimatorPlayed{current.state, layer});
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return {};
  const Layer& current = _layers[static_cast<size_t>(layer)];
  if (!current.clip) return {};
  // The length is the authored duration, so it can be 0 even though the division uses the floor.
  return {current.state, static_cast<float>(current.elapsed / EffectiveDuration(*current.clip)), current.clip->duration,
          current.clip->loop};
}

// The default state is considered once, on the first call. It starts at 0 and then receives this
// call's seconds like a state already playing, so it loses no frame.
void Animator::Advance(double seconds) {
  if (!_defaultPlayed) {
    _defaultPlayed = true;
    bool idle = _layers.empty() || !_layers[0].clip;
    if (idle && controller && !controller->defaultState.empty()) {
      // Tells Play to stay silent towards OnPlay listeners.
      _startingDefault = true;
      Play(controller->defaultState);
      _startingDefault = false;
    }
  }
  for (Layer& layer : _layers) {
    if (!layer.clip) continue;
    // The clamp stops a negative speed from running the state back past its start.
    layer.elapsed = std::max(0.0, layer.elapsed + seconds * static_cast<double>(speed));
    Apply(layer);
  }
}

// Walks one level of children per path segment, taking the first child with that name. An empty
// path gives the animator's own object, and a segment without a match gives null.
SceneObject* Animator::ResolveTarget(std::string_view path) const {
  SceneObject* object = &GetSceneObject();
  while (!path.empty() && object) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) continue;  // tolerate "Panel//Title" and a trailing slash
    SceneObject* next = nullptr;
    for (int i = 0; i < object->ChildCount() && !next; ++i)
      if (object->Child(i).Name() == name) next = &object->Child(i);
    object = next;
  }
  return object;
}

// The callers prefix the key with "target " or "property ", so a path and a property spelled alike
// each get their own warning.
void Animator::WarnOnce(const std::string& key, const std::string& text) {
  if (_warned.insert(key).second) Logger::Warning(text);
}

// Resolves names once per play, so Apply does no lookups. Children added or renamed later are not
// picked up until the state is played again.
void Animator::Bind(Layer& layer) {
  layer.bindings.clear();
  const std::string& owner = GetSceneObject().Name();
  for (const AnimationTrack& track : layer.clip->tracks) {
    SceneObject* target = ResolveTarget(track.target);
    const AnimationBinder* binder = AnimationProperties::Find(track.property);
    if (!target) {
      WarnOnce("target " + track.target,
               fmt::format("Animator on '{}': state '{}' animates '{}', which is not under it; "
                           "that track is skipped",
                           owner, layer.state, track.target));
      continue;
    }
    if (!binder) {
      WarnOnce(
          "property " + track.property,
          fmt::format("Animator on '{}': no animatable property named '{}' (state '{}', target '{}'); that track is "
                      "skipped",
                      owner, track.property, layer.state, track.target));
      continue;
    }
    layer.bindings.push_back({Ref<SceneObject>(target), binder, &track});
  }
}

// Samples the tracks at the clip time. At 2.5 s a looping 1 s clip is sampled at 0.5 and a
// non-looping one at 1; at exactly 1 s the looping clip has wrapped to 0. A clip without length is
// sampled at 0.
void Animator::Apply(Layer& layer) {
  const AnimationClip& clip = *layer.clip;
  float time = 0;
  if (clip.duration > 0)
    time = clip.loop ? static_cast<float>(std::fmod(layer.elapsed, static_cast<double>(clip.duration)))
                     : static_cast<float>(std::min(layer.elapsed, static_cast<double>(clip.duration)));
  for (Binding& binding : layer.bindings) {
    SceneObject* target = binding.target.Get();
    if (!target || !binding.binder) continue;
    try {
      (*binding.binder)(*target, binding.track->Sample(time));
    } catch (const std::exception& error) {
      // One bad binder must not stop the frame; it is dropped until the state is played again.
      Logger::Error(fmt::format("Animator on '{}': property '{}' of '{}' failed: {}", GetSceneObject().Name(),
                                binding.track->property, target->Name(), error.what()));
      binding.binder = nullptr;
    }
  }
}

}  // namespace engine
