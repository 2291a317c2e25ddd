// The mixer: a bounded set of voices (one-shots and loops, each with its own volume and pitch),
// one music channel with fades and ducking, and a limiter that keeps the sum under 0 dBFS.
// It renders interleaved stereo float frames on whichever thread asks (the audio device's
// callback, or the frame loop for a recording); every public call takes the mixer's own lock,
// held only for the few microseconds a block of mixing takes.
//
// When every voice is busy a new sound takes the place of the quietest one, the oldest of those
// when several are equally quiet: a faint tail matters least, and so does the sound that has
// been heard longest.
#pragma once

#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

// 0 is no voice: what a refused play returns, and what Stop ignores.
using VoiceId = uint32_t;

struct PlayParams {
  float volume = 1;  // 0..1 of the clip as written
  float pitch = 1;   // playback rate: 2 is an octave up and half as long
  bool loop = false;
  bool ducksMusic = false;  // the music dips while this voice sounds
  float fadeInSeconds = 0;
};

class Mixer {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr int kDefaultVoices = 16;
  // The limiter's ceiling, about -1 dBFS: the mix never reaches full scale whatever is summed.
  static constexpr float kCeiling = 0.89f;
  // Long enough to hide the click of a cut, short enough to read as "at once".
  static constexpr float kStopFadeSeconds = 0.012f;
  // How far the music dips under a ducking voice, and how fast it goes down and comes back.
  static constexpr float kDuckLevel = 0.3f;
  static constexpr float kDuckSeconds = 0.15f;

  explicit Mixer(int sampleRate = kDefaultSampleRate, int maxVoices = kDefaultVoices);

  int SampleRate() const { return _sampleRate; }
  int MaxVoices() const { return _maxVoices; }

  // Starts a voice; 0 when the clip is missing or empty.
  VoiceId Play(AudioClipPtr clip, const PlayParams& params);
  // Fades the voice out over `fadeSeconds` (0: at once); nothing for a voice already gone.
  void Stop(VoiceId voice, float fadeSeconds = kStopFadeSeconds);
  void StopAll(float fadeSeconds = kStopFadeSeconds);
  bool IsPlaying(VoiceId voice) const;
  int ActiveVoices() const;

  // The music loops until stopped; a new clip replaces the old one at once.
  void PlayMusic(AudioClipPtr clip, float volume, float fadeInSeconds);
  void StopMusic(float fadeOutSeconds);
  bool IsMusicPlaying() const;
  // The music's gain at this moment: its volume times its fade times the duck.
  float MusicGain() const;

  void SetMasterVolume(float volume);
  // A paused mixer renders silence and holds every voice and the music where they are.
  void SetPaused(bool paused);
  bool IsPaused() const;

  // Writes `frames` interleaved stereo frames (2 × frames floats).
  void Render(float* stereo, int frames);
  // Advances time as Render would, without producing sound (a run with no output).
  void Skip(int frames);
  // The highest absolute sample Render has written so far.
  float PeakOut() const;

 private:
  struct Voice {
    VoiceId id = 0;
    uint64_t order = 0;  // start order, for stealing the oldest
    AudioClipPtr clip;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    float volume = 1;
    float gain = 1;      // fade in and out
    float gainStep = 0;  // per frame
    bool loop = false;
    bool ducksMusic = false;
    bool stopping = false;
  };
  struct Music {
    AudioClipPtr clip;
    double position = 0;
    double step = 1;
    float volume = 1;
    float fade = 0;
    float fadeTarget = 0;
    float fadeStep = 0;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  Voice& FreeSlot();
  float StepFor(float fromGain, float toGain, float seconds) const;
  // Mixes `frames` mono frames into _mix (or only advances when out is null).
  void MixBlock(float* out, int frames);
  void MixVoice(Voice& voice, float* out, int frames);
  void MixMusic(float* out, int frames);
  void Limit(float* mono, int frames);

  const int _sampleRate;
  const int _maxVoices;
  mutable std::mutex _mutex;
  std::vector<Voice> _voices;
  std::optional<Music> _music;
  std::vector<float> _mix;
  VoiceId _nextId = 1;
  uint64_t _nextOrder = 1;
  float _masterVolume = 1;
  float _duck = 1;
  float _limiterGain = 1;
  float _peakOut = 0;
  bool _paused = false;
};

}  // namespace engine
