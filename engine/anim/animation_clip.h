// Authored animation data: a clip is a duration, a loop flag and keyframed tracks, each track
// driving one named property (see animation_properties.h) of the animator's object or of a
// descendant. Scene builders write clips inline:
//
//   AnimationClip show(0.25f);
//   show.Track("Panel", "localScale", {{0, Vec3(0.8f)}, {0.25f, Vec3(1)}})
//       .Track("Panel/Title", "localPosition.y", {{0, -40.0f}, {0.25f, 0.0f}}, KeyInterpolation::Smooth);
#pragma once

#include "engine/core/math.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

enum class KeyInterpolation {
  Linear,
  Smooth,  // eases out of each key and into the next (zero slope at every key)
  Step,    // holds each key's value until the next key
};

// One key: a time in seconds and a value of 1 to 4 components, packed as animation_properties.h
// describes.
struct AnimationKey {
  AnimationKey(float t, float v) : time(t), value(v, 0, 0, 0), components(1) {}
  AnimationKey(float t, const Vec2& v) : time(t), value(v, 0, 0), components(2) {}
  AnimationKey(float t, const Vec3& v) : time(t), value(v, 0), components(3) {}
  AnimationKey(float t, const Vec4& v) : time(t), value(v), components(4) {}

  float time;
  Vec4 value;
  int components;
};

struct AnimationTrack {
  // Child path from the animator's object by names, "Panel/Title"; empty for the object itself.
  std::string target;
  std::string property;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  int components = 1;
  // Sorted by time. Before the first key the track holds the first value, after the last the last.
  std::vector<float> times;
  std::vector<Vec4> values;

  Vec4 Sample(float time) const;
};

struct AnimationClip {
  AnimationClip() = default;
  explicit AnimationClip(float durationSeconds, bool looping = false) : duration(durationSeconds), loop(looping) {}

  // Keys may come in any order; all of one track's keys must have the same number of
  // components (std::invalid_argument otherwise, naming the track). Returns the clip, so tracks
  // chain.
  AnimationClip& Track(std::string target, std::string property, std::initializer_list<AnimationKey> keys,
                       KeyInterpolation interpolation = KeyInterpolation::Linear);

  float duration = 1;  // seconds; a clip of no length counts as played through at once
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

}  // namespace engine
