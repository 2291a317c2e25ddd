/*
 * Stores the cues it is given for lookup by name, and pulls the mix from the mixer on request,
 * tracking its peak and, if asked, its samples.
 */
#include "engine/audio/audio_recorder.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<AudioCue> AudioRecorder::Named(std::string_view cue) const {
  std::vector<AudioCue> out;
  for (const AudioCue& c : _cues)
    if (c.cue == cue) out.push_back(c);
  return out;
}

int AudioRecorder::Count(std::string_view cue, AudioCueKind kind) const {
  return static_cast<int>(
      std::count_if(_cues.begin(), _cues.end(), [&](const AudioCue& c) { return c.cue == cue && c.kind == kind; }));
}

void AudioRecorder::Render(Mixer& mixer, int frames) {
  if (frames <= 0) return;
  // Two floats per frame, left and right interleaved.
  _buffer.resize(static_cast<size_t>(frames) * 2);
  mixer.Render(_buffer.data(), frames);
  for (int i = 0; i < frames; ++i) {
    // The left channel is enough, because the mixer writes the same value to both.
    float s = _buffer[2 * static_cast<size_t>(i)];
    _peak = std::max(_peak, std::fabs(s));
    if (_keepSamples) _samples.push_back(s);
  }
  _framesRendered += static_cast<uint64_t>(frames);
}

}  // namespace engine
