/*
 * Puts a world's sound requests through its mixer and notes the accepted ones as cues for an
 * attached recorder. Requests pass the enabled and quit checks first, then the mixer, and a play
 * the mixer refuses leaves no cue. Clips come from a map per world backed by a locked map for the
 * process. Without a device, OnEndOfFrame moves the mix along by the world's unscaled time; with
 * one, it leaves that to the device.
 */
#include "engine/audio/audio.h"

#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/platform/application_events.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

std::atomic<bool> g_silenceReported{false};

// Clips decoded once per process, not once per world: tests, tools and benchmarks start many
// worlds over the same sound files. A clip is known by its file's size and time of writing, so
// a file written anew is read anew.
struct DecodedClip {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written;
  AudioClipPtr clip;
};
std::mutex g_decodedMutex;
std::map<std::string, DecodedClip>& Decoded() {
  static std::map<std::string, DecodedClip> decoded;
  return decoded;
}

// The lock covers only the map, not the decoding, so a slow file does not hold up other loads. Two
// threads may therefore decode the same file at once; the later one replaces the entry and both
// clips stay valid through their shared pointers.
AudioClipPtr LoadShared(const std::string& key, const std::filesystem::path& path) {
  std::error_code sizeError, timeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  const auto written = std::filesystem::last_write_time(path, timeError);
  if (sizeError || timeError) return std::make_shared<const AudioClip>(LoadWav(path));  // LoadWav names the fault
  {
    std::lock_guard lock(g_decodedMutex);
    auto it = Decoded().find(key);
    if (it != Decoded().end() && it->second.size == size && it->second.written == written) return it->second.clip;
  }
  auto clip = std::make_shared<const AudioClip>(LoadWav(path));
  std::lock_guard lock(g_decodedMutex);
  Decoded()[key] = {size, written, clip};
  return clip;
}

}  // namespace

Audio::Audio(World& world) : _world(world) {
  ApplicationEvents& events = ApplicationEvents::Of(world);
  _subscriptions.Add(
      events.OnPause().Subscribe([this](const bool& paused) { SetPaused(AudioPause::Application, paused); }));
  _subscriptions.Add(events.OnQuit().Subscribe([this](const Unit&) {
    // Quitting stops the sound at once; nothing new starts while the last frames run.
    _quit = true;
    _mixer.StopAll(0);
    _mixer.StopMusic(0);
  }));
}

Audio::~Audio() { _device.reset(); }

void Audio::ReportSilent(std::string_view reason) {
  // exchange returns the old value, so just one caller gets past this even when several threads
  // report at the same moment.
  if (g_silenceReported.exchange(true)) return;
  Logger::Message(fmt::format("audio: {}; the game runs silent", reason));
}

bool Audio::SilenceReported() { return g_silenceReported.load(); }

AudioClipPtr Audio::Load(const std::filesystem::path& path) {
  const std::string key = path.lexically_normal().string();
  // A clip this world already holds is returned without looking at the file, so a changed file is
  // noticed only by a world that has not loaded it yet.
  if (auto it = _clips.find(key); it != _clips.end()) return it->second;
  AudioClipPtr clip = LoadShared(key, path);
  _clips.emplace(key, clip);
  return clip;
}

void Audio::Record(AudioCue cue) {
  // Reached when a sound was accepted or stopped, so a world that never makes a sound logs
  // nothing.
  if (!_device) ReportSilent("no output device (headless)");
  if (!_recorder) return;
  // Replaces the 0 that callers put in the cue's first field.
  cue.frame = _world.FrameCount();
  _recorder->Record(std::move(cue));
}

VoiceId Audio::Play(const AudioClipPtr& clip, const PlayParams& params, std::string_view cue) {
  if (!_enabled || _quit || !clip) return 0;
  VoiceId voice = _mixer.Play(clip, params);
  if (voice == 0) return 0;
  Record({0, AudioCueKind::Play, std::string(cue.empty() ? std::string_view(clip->name) : cue), clip->name, voice,
          params.volume, params.pitch, params.loop});
  return voice;
}

void Audio::Stop(VoiceId voice, std::string_view cue) {
  // A voice that is already fading out does not count as playing, so a second Stop leaves no
  // second cue.
  if (voice == 0 || !_mixer.IsPlaying(voice)) return;
  _mixer.Stop(voice);
  Record({0, AudioCueKind::Stop, std::string(cue), {}, voice, 0, 1, false});
}

void Audio::PlayMusic(const AudioClipPtr& clip, float volume, float fadeInSeconds) {
  if (!clip) return;
  // Remembered before the checks below, so music asked for while the switch is off starts when
  // SetEnabled turns it on.
  _music = clip;
  _musicVolume = volume;
  if (!_enabled || _quit) return;
  _mixer.PlayMusic(clip, volume, fadeInSeconds);
  Record({0, AudioCueKind::Music, "music", clip->name, 0, volume, 1, true});
}

void Audio::StopMusic(float fadeOutSeconds) {
  // Asked before the mixer is told to stop, since afterwards it would answer false and the cue
  // would be lost.
  bool wasPlaying = _mixer.IsMusicPlaying();
  _music.reset();
  _mixer.StopMusic(fadeOutSeconds);
  if (wasPlaying) Record({0, AudioCueKind::MusicStop, "music", {}, 0, 0, 1, false});
}

void Audio::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  if (!enabled) {
    _mixer.StopAll();
    _mixer.StopMusic(Mixer::kStopFadeSeconds);
  } else if (_music && !_quit) {
    // If the same clip is still fading out in the mixer, it goes on from where it is; otherwise it
    // starts anew.
    _mixer.PlayMusic(_music, _musicVolume, 0.5f);
    Record({0, AudioCueKind::Music, "music", _music->name, 0, _musicVolume, 1, true});
  }
}

void Audio::SetPaused(AudioPause holder, bool paused) {
  const auto bit = static_cast<unsigned>(holder);
  // Each holder owns one bit. With Application (1) and Game (2) both held the value is 3;
  // releasing Game leaves 1, so the mix stays paused.
  _pausedBy = paused ? (_pausedBy | bit) : (_pausedBy & ~bit);
  ApplyPause();
}

void Audio::ApplyPause() {
  _mixer.SetPaused(_pausedBy != 0);
  // Only the application's pause halts the device. Under the game's own pause it keeps asking and
  // the mixer hands it silence.
  if (_device) _device->SetPaused((_pausedBy & static_cast<unsigned>(AudioPause::Application)) != 0);
}

void Audio::AttachDevice(std::unique_ptr<AudioDevice> device) {
  _device = std::move(device);
  if (!_device) return;
  Logger::Message("audio: " + _device->Describe());
  // A pause may have been set before there was a device, so the new one is brought into line at
  // once.
  ApplyPause();
}

void Audio::OnEndOfFrame() {
  if (_device) return;  // the device's thread renders
  // Without a device the mix follows the world's clock: a recorder hears it, otherwise the
  // voices only advance so that finished sounds give their voice back.
  _pendingFrames += _world.UnscaledDeltaTimeExact() * _mixer.SampleRate();
  const int frames = static_cast<int>(std::floor(_pendingFrames));
  if (frames <= 0) return;
  // Keeps the fraction so the mix does not drift from the clock: 484.8 frames due render 484 and
  // carry 0.8, and the next 484.8 then make 485.6 and render 485.
  _pendingFrames -= frames;
  if (_recorder)
    _recorder->Render(_mixer, frames);
  else
    _mixer.Skip(frames);
}

void Audio::OnShutdown() {
  // Goes first, so that no pause or quit event calls back into the system while it is taken down.
  _subscriptions.Dispose();
  _device.reset();
  _mixer.StopAll(0);
  _mixer.StopMusic(0);
}

}  // namespace engine
