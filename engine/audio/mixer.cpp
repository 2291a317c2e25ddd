/*
 * Mixes voices and one music track into mono blocks, limits them and writes each sample to both
 * stereo channels. Play and PlayMusic set up state that MixBlock then advances, whether through
 * Render, which produces sound, or Skip, which only moves time on. Stopping with a fade sets a
 * falling gain, and MixBlock removes the voice or music once it has reached zero. The public calls
 * that touch this state take one mutex, while the private helpers expect it to be held already.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Mixing runs in blocks of this many frames; the limiter decides its gain once per block.
constexpr int kBlock = 64;
// The limiter lets go at this rate (full scale per second), slow enough not to pump.
constexpr float kLimiterReleasePerSecond = 4.0f;

// Gives interpolation its right-hand neighbour: past the end a loop wraps to its first sample, and
// a one-shot sound runs into silence.
float Sample(const std::vector<int16_t>& s, size_t index, bool loop) {
  if (index < s.size()) return AudioClip::Level(s[index]);
  return loop && !s.empty() ? AudioClip::Level(s[index % s.size()]) : 0.0f;
}

}  // namespace

Mixer::Mixer(int sampleRate, int maxVoices)
    : _sampleRate(sampleRate > 0 ? sampleRate : kDefaultSampleRate), _maxVoices(std::max(1, maxVoices)) {
  // FreeSlot never goes beyond this number, so adding a voice does not reallocate the list.
  _voices.reserve(static_cast<size_t>(_maxVoices));
  _mix.resize(kBlock);
}

// The gain change per output frame: from 0 to 1 in 0.5 s at 48000 Hz is 1/24000. With no duration
// the whole change happens in one frame.
float Mixer::StepFor(float fromGain, float toGain, float seconds) const {
  if (seconds <= 0) return toGain - fromGain;  // one frame
  return (toGain - fromGain) / (seconds * static_cast<float>(_sampleRate));
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  for (Voice& v : _voices)
    if (v.id == id) return &v;
  return nullptr;
}
const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// When the list is full, the quietest voice is replaced, and the oldest among equals. Voices
// already stopping count as silent and so go first. The replaced voice's id is no longer found, so
// a later Stop with it does nothing.
Mixer::Voice& Mixer::FreeSlot() {
  if (static_cast<int>(_voices.size()) < _maxVoices) return _voices.emplace_back();
  auto loudness = [](const Voice& v) { return v.stopping ? 0.0f : v.volume * std::max(v.gain, 0.0f); };
  auto victim = std::min_element(_voices.begin(), _voices.end(), [&](const Voice& a, const Voice& b) {
    float la = loudness(a), lb = loudness(b);
    return la != lb ? la < lb : a.order < b.order;
  });
  *victim = Voice{};
  return *victim;
}

VoiceId Mixer::Play(AudioClipPtr clip, const PlayParams& params) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
  std::lock_guard lock(_mutex);
  Voice& v = FreeSlot();
  v.id = _nextId++;
  // 0 means "no voice" to callers, so the counter skips it when it wraps.
  if (_nextId == 0) _nextId = 1;
  v.order = _nextOrder++;
  // Clip samples to advance per output frame: a 22050 Hz clip in a 44100 Hz mix moves 0.5 at pitch
  // 1 and 1.0 at pitch 2.
  v.step = static_cast<double>(clip->sampleRate) / _sampleRate * std::clamp(params.pitch, 0.125f, 8.0f);
  v.clip = std::move(clip);
  v.volume = std::clamp(params.volume, 0.0f, 1.0f);
  v.loop = params.loop;
  v.ducksMusic = params.ducksMusic;
  v.gain = params.fadeInSeconds > 0 ? 0.0f : 1.0f;
  v.gainStep = params.fadeInSeconds > 0 ? StepFor(0, 1, params.fadeInSeconds) : 0.0f;
  return v.id;
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
  std::lock_guard lock(_mutex);
  Voice* v = Find(voice);
  if (!v || v->stopping) return;
  v->stopping = true;
  // The slope is for a fall from full gain, so a voice caught at half gain during its fade-in is
  // silent after half of `fadeSeconds`. Without a fade, -1 takes any gain to 0 after one more
  // frame.
  v->gainStep = fadeSeconds > 0 ? StepFor(1, 0, fadeSeconds) : -1.0f;
}

void Mixer::StopAll(float fadeSeconds) {
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices) {
    v.stopping = true;
    v.gainStep = fadeSeconds > 0 ? StepFor(1, 0, fadeSeconds) : -1.0f;
  }
}

bool Mixer::IsPlaying(VoiceId voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  return v && !v->stopping;
}

int Mixer::ActiveVoices() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.stopping; }));
}

void Mixer::PlayMusic(AudioClipPtr clip, float volume, float fadeInSeconds) {
  std::lock_guard lock(_mutex);
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
  // Asking for the clip already loaded as music keeps its position and current fade, so it swells
  // back from a fade-out rather than restarting. A different clip replaces the old one at once.
  if (!_music || _music->clip != clip) {
    _music = Music{};
    _music->clip = clip;
    _music->step = static_cast<double>(clip->sampleRate) / _sampleRate;
  }
  _music->volume = std::clamp(volume, 0.0f, 1.0f);
  _music->fadeTarget = 1;
  _music->fadeStep = fadeInSeconds > 0 ? StepFor(0, 1, fadeInSeconds) : 1.0f;
}

void Mixer::StopMusic(float fadeOutSeconds) {
  std::lock_guard lock(_mutex);
  if (!_music) return;
  if (fadeOutSeconds <= 0) {
    _music.reset();
    return;
  }
  _music->fadeTarget = 0;
  _music->fadeStep = StepFor(1, 0, fadeOutSeconds);
}

bool Mixer::IsMusicPlaying() const {
  std::lock_guard lock(_mutex);
  // Music that is fading out no longer counts as playing, though it can still be heard.
  return _music && _music->fadeTarget > 0;
}

float Mixer::MusicGain() const {
  std::lock_guard lock(_mutex);
  return _music ? _music->volume * _music->fade * _duck : 0.0f;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(_mutex);
  _masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetPaused(bool paused) {
  std::lock_guard lock(_mutex);
  _paused = paused;
}

bool Mixer::IsPaused() const {
  std::lock_guard lock(_mutex);
  return _paused;
}

float Mixer::PeakOut() const {
  std::lock_guard lock(_mutex);
  return _peakOut;
}

// Adds one voice to `out`, or with no `out` only advances it. A one-shot that reaches its end is
// marked stopping with gain 0, the state in which MixBlock removes it.
void Mixer::MixVoice(Voice& v, float* out, int frames) {
  const std::vector<int16_t>& s = v.clip->samples;
  const double size = static_cast<double>(s.size());
  if (!out) {
    // Nothing to hear: jump to where the block leaves the voice instead of walking it.
    if (v.gainStep != 0) {
      v.gain = std::clamp(v.gain + v.gainStep * static_cast<float>(frames), 0.0f, 1.0f);
      if (v.gain >= 1.0f && v.gainStep > 0) v.gainStep = 0;
    }
    v.position += v.step * frames;
    if (v.position >= size) {
      if (!v.loop) {
        v.gain = 0;
        v.stopping = true;
      } else {
        // fmod rather than one subtraction, since a long skip or a high pitch can pass the end of
        // a short loop several times.
        v.position = std::fmod(v.position, size);
      }
    }
    return;
  }
  for (int i = 0; i < frames; ++i) {
    if (v.position >= size) {
      if (!v.loop) {
        v.gain = 0;
        v.stopping = true;
        return;
      }
      v.position = std::fmod(v.position, size);
    }
    if (out) {
      // The position lies below `size` here, so `index` is in range. A position of 10.25 blends
      // three quarters of sample 10 with one quarter of sample 11.
      const auto index = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(index));
      const float a = AudioClip::Level(s[index]), b = Sample(s, index + 1, v.loop);
      out[i] += (a + (b - a) * frac) * v.volume * v.gain;
    }
    v.position += v.step;
    if (!v.loop && v.position >= size) {
      v.gain = 0;
      v.stopping = true;
      return;
    }
    if (v.gainStep != 0) {
      v.gain = std::clamp(v.gain + v.gainStep, 0.0f, 1.0f);
      if (v.gain >= 1.0f && v.gainStep > 0) v.gainStep = 0;
      if (v.gain <= 0.0f && v.gainStep < 0) return;
    }
  }
}

void Mixer::MixMusic(float* out, int frames) {
  Music& m = *_music;
  const std::vector<int16_t>& s = m.clip->samples;
  const double size = static_cast<double>(s.size());
  // A stopping voice no longer ducks, so the music starts to come back while that voice is still
  // fading out.
  bool ducking =
      std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return v.ducksMusic && !v.stopping; });
  const float duckTarget = ducking ? kDuckLevel : 1.0f;
  // Sized so that the full way between 1 and kDuckLevel takes kDuckSeconds in either direction.
  const float duckStep = (1.0f - kDuckLevel) / (kDuckSeconds * static_cast<float>(_sampleRate));
  if (!out) {
    const float n = static_cast<float>(frames);
    // Takes all the frames in one step; the clamp to the target gives the same end point as
    // walking them one by one, up to rounding.
    _duck =
        _duck > duckTarget ? std::max(duckTarget, _duck - duckStep * n) : std::min(duckTarget, _duck + duckStep * n);
    if (m.fadeStep > 0) m.fade = std::min(m.fadeTarget, m.fade + m.fadeStep * n);
    if (m.fadeStep < 0) m.fade = std::max(m.fadeTarget, m.fade + m.fadeStep * n);
    if (m.fadeStep == 0) m.fade = m.fadeTarget;
    m.position = std::fmod(m.position + m.step * frames, size);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    if (_duck > duckTarget) _duck = std::max(duckTarget, _duck - duckStep);
    if (_duck < duckTarget) _duck = std::min(duckTarget, _duck + duckStep);
    if (m.fade != m.fadeTarget) {
      m.fade += m.fadeStep;
      // The step can carry the fade past its target, so it is set to the target exactly; the
      // comparison above then finds them equal and the fade rests.
      if ((m.fadeStep > 0 && m.fade > m.fadeTarget) || (m.fadeStep < 0 && m.fade < m.fadeTarget) || m.fadeStep == 0)
        m.fade = m.fadeTarget;
    }
    if (out) {
      const auto index = static_cast<size_t>(m.position);
      const float frac = static_cast<float>(m.position - static_cast<double>(index));
      const float a = AudioClip::Level(s[index]), b = Sample(s, index + 1, true);
      out[i] += (a + (b - a) * frac) * m.volume * m.fade * _duck;
    }
    m.position += m.step;
    if (m.position >= size) m.position = std::fmod(m.position, size);
  }
}

void Mixer::Limit(float* mono, int frames) {
  float peak = 0;
  // Master volume is part of the measured peak, so turning it down also eases the limiting.
  for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(mono[i] * _masterVolume));
  // A peak at twice the ceiling allows a gain of 0.5. Recovery adds 4 × 64 / 48000, about 0.0053,
  // per full block at 48 kHz, so the way back from 0.5 to 1 takes about 0.125 s.
  const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
  // Down at once, so no sample of this block passes the ceiling; back up slowly.
  if (allowed < _limiterGain)
    _limiterGain = allowed;
  else
    _limiterGain =
        std::min(allowed, _limiterGain + kLimiterReleasePerSecond * static_cast<float>(frames) / _sampleRate);
  const float gain = _limiterGain * _masterVolume;
  for (int i = 0; i < frames; ++i) mono[i] *= gain;
}

void Mixer::MixBlock(float* out, int frames) {
  // Voices go before the music, so one that ends in this block has already stopped ducking when
  // MixMusic looks.
  for (Voice& v : _voices)
    if (!(v.stopping && v.gain <= 0)) MixVoice(v, out, frames);
  std::erase_if(_voices, [](const Voice& v) { return v.stopping && v.gain <= 0; });
  if (_music) {
    MixMusic(out, frames);
    // Both values are checked, because music that has just begun to fade in may also stand near 0
    // but has a target of 1.
    if (_music->fade <= 0 && _music->fadeTarget <= 0) _music.reset();
  }
}

void Mixer::Render(float* stereo, int frames) {
  std::lock_guard lock(_mutex);
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlock, frames - done);
    float* mono = _mix.data();
    // Voices and music add into the block, so it must start at zero; when paused, these zeros are
    // the output and nothing advances.
    std::fill(mono, mono + n, 0.0f);
    if (!_paused) {
      MixBlock(mono, n);
      Limit(mono, n);
    }
    for (int i = 0; i < n; ++i) {
      _peakOut = std::max(_peakOut, std::fabs(mono[i]));
      stereo[2 * (done + i)] = mono[i];
      stereo[2 * (done + i) + 1] = mono[i];
    }
    done += n;
  }
}

void Mixer::Skip(int frames) {
  std::lock_guard lock(_mutex);
  if (_paused) return;
  // Runs as a single block of any length, because without an output the kBlock-sized buffer is not
  // used. The limiter is left as it was.
  if (frames > 0) MixBlock(nullptr, frames);
}

}  // namespace engine
