// Play an animator state and call back when its first pass is over.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/async.h"

#include <functional>
#include <string>

class AnimatorExtensions {
 public:
  // Starts PlayRoutine hosted by `behaviour`: the routine ends when that component is destroyed.
  static void Play(engine::Animator& animator, engine::Component& behaviour, const std::string& stateName, int layer,
                   float normalizedTime, std::function<void()> onComplete = {});

  // Plays the state, waits a frame, then checks once per frame until the current state's
  // normalised time reaches 1 and calls onComplete. A looping state ends after its first pass;
  // a switch to another state meanwhile measures that state instead.
  static engine::Task<> PlayRoutine(engine::Animator& animator, std::string stateName, int layer,
                                    float normalizedTime, std::function<void()> onComplete,
                                    engine::CancellationToken token = {});
};
