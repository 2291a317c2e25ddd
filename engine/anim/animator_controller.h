// A table of named states, each playing one clip. Several animators may share one table (every
// dialog's "Show" and "Hide" can come from the same authored pair), so animators hold it through
// a shared pointer and never change it.
#pragma once

#include "engine/anim/animation_clip.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

struct AnimatorController {
  // Adds or replaces a state; returns the table, so states chain.
  AnimatorController& State(std::string name, AnimationClip clip) {
    states[std::move(name)] = std::move(clip);
    return *this;
  }
  const AnimationClip* Find(std::string_view name) const {
    auto it = states.find(name);
    return it == states.end() ? nullptr : &it->second;
  }

  std::map<std::string, AnimationClip, std::less<>> states;
  // Played on layer 0 from its start on the animator's first advance, if nothing was played
  // before; empty for none.
  std::string defaultState;
};

}  // namespace engine
