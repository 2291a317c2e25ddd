// Building tracks from keys and sampling them.
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

// Turns the keys into a track whose times and values are parallel arrays in time order, the form
// Sample searches. The track is built as a local and moved into tracks last, so a throw for empty
// or mixed keys leaves the clip as it was.
AnimationClip& AnimationClip::Track(std::string target, std::string property, std::initializer_list<AnimationKey> keys,
                                    KeyInterpolation interpolation) {
  if (keys.size() == 0) throw std::invalid_argument("AnimationClip::Track: no keys for '" + target + ":" + property + "'");
  std::vector<AnimationKey> sorted(keys);
  // The stable sort keeps keys of equal time in the order given, so two keys at one time between
  // the outer ones make a jump from the first value to the second.
  std::stable_sort(sorted.begin(), sorted.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  AnimationTrack track;
  track.target = std::move(target);
  track.property = std::move(property);
  track.interpolation = interpolation;
  track.components = sorted.front().components;
  for (const AnimationKey& key : sorted) {
    if (key.components != track.components)
      throw std::invalid_argument("AnimationClip::Track: keys of '" + track.target + ":" + track.property +
                                  "' mix values of " + std::to_string(track.components) + " and " +
                                  std::to_string(key.components) + " components");
    track.times.push_back(key.time);
    track.values.push_back(key.value);
  }
  tracks.push_back(std::move(track));
  return *this;
}

Vec4 AnimationTrack::Sample(float time) const {
  // A track filled by hand may have no keys; front() and back() below need at least one.
  if (times.empty()) return Vec4(0);
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  // First key after `time`; the one before it exists because time > times.front().
  size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  size_t previous = next - 1;
  float span = times[next] - times[previous];
  // The time lies in [previous, next), so f stays below 1: keys at 0 and 2 sampled at 0.5 give
  // 0.25.
  float f = span > 0 ? (time - times[previous]) / span : 1.0f;
  switch (interpolation) {
    case KeyInterpolation::Step:
      return values[previous];
    case KeyInterpolation::Smooth:
      // Smoothstep: f = 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay put.
      f = f * f * (3.0f - 2.0f * f);
      break;
    case KeyInterpolation::Linear:
      break;
  }
  return values[previous] + (values[next] - values[previous]) * f;
}

}  // namespace engine
