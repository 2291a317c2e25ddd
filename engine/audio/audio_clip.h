// A sound loaded once and shared by every voice that plays it: mono samples in -1..1 at the
// rate the file was written at. The mixer resamples it to the output rate (and by pitch).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 0;
  std::vector<float> samples;

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
