// A recording output for tests and tools: every accepted play and stop, stamped with the world
// frame it happened in, and, frame by frame, the mix itself as the device would have heard it.
// It is the real mixer's output, not a stand-in: attach it to a world's Audio and play the game.
#pragma once

#include "engine/audio/mixer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioCueKind { Play, Stop, Music, MusicStop };

struct AudioCue {
  uint64_t frame = 0;  // the world's frame count when it was asked for
  AudioCueKind kind = AudioCueKind::Play;
  std::string cue;    // what the caller called it ("select", "park"...)
  std::string sound;  // the clip's name
  VoiceId voice = 0;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
};

class AudioRecorder {
 public:
  // keepSamples: also keep the rendered mix (mono; both channels are the same).
  explicit AudioRecorder(bool keepSamples = false) : _keepSamples(keepSamples) {}

  const std::vector<AudioCue>& Cues() const { return _cues; }
  // The cues called `cue` (of every kind).
  std::vector<AudioCue> Named(std::string_view cue) const;
  int Count(std::string_view cue, AudioCueKind kind = AudioCueKind::Play) const;
  void Clear() { _cues.clear(); }

  const std::vector<float>& Samples() const { return _samples; }
  float Peak() const { return _peak; }
  uint64_t FramesRendered() const { return _framesRendered; }

  // Called by Audio.
  void Record(AudioCue cue) { _cues.push_back(std::move(cue)); }
  void Render(Mixer& mixer, int frames);

 private:
  bool _keepSamples;
  std::vector<AudioCue> _cues;
  std::vector<float> _samples;
  std::vector<float> _buffer;
  float _peak = 0;
  uint64_t _framesRendered = 0;
};

}  // namespace engine
