// A sound loaded once and shared by every voice that plays it: mono 16-bit samples at the rate
// the file was written at. The mixer resamples it to the output rate (and by pitch).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 0;
  // Kept as the files hold them: floats would double the memory, and the music alone is a
  // megabyte of samples.
  std::vector<int16_t> samples;

  // A sample's level in -1..1, and the sample for a level.
  static float Level(int16_t sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); }
  static int16_t FromLevel(float level) {
    return static_cast<int16_t>(std::clamp(std::lround(level * 32768.0f), -32768L, 32767L));
  }

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
