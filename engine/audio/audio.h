// A world's sound: the clips it has loaded (each file read once), the mixer, and where the mix
// goes — an audio device in the windowed app, a recorder in tests, or nowhere. With no device
// the world runs silent and the log says so once; nothing else about the game changes.
//
// The master switch turns every sound off at once (playing voices and the music stop, new plays
// are refused) and back on (the music asked for starts again). The application's pause event
// pauses the mix and its quit event stops it; the caller may hold a pause of its own as well
// (a pause screen), and the mix runs again only once every holder has let go.
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_recorder.h"
#include "engine/audio/mixer.h"
#include "engine/core/disposable.h"
#include "engine/core/world.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class AudioPause : unsigned { Application = 1, Game = 2 };

class Audio : public WorldSystem {
 public:
  static constexpr int kOrder = 400;  // end of frame, after everything that plays sounds
  // Frames per device buffer: 256 at 48 kHz is 5.3 ms, so a sound asked for in a frame is heard
  // within two buffers of the mixer picking it up.
  static constexpr int kDeviceBufferFrames = 256;

  explicit Audio(World& world);
  ~Audio() override;
  static Audio& Of(World& world) { return world.GetSystem<Audio>(); }
  static Audio& Current() { return Of(World::Current()); }

  // Reads the WAV file once; later calls with the same path share the clip, in this world and in
  // any other of the process while the file is unchanged. Throws WavError.
  AudioClipPtr Load(const std::filesystem::path& path);

  // `cue` names the moment for the recording ("park"); empty uses the clip's name.
  VoiceId Play(const AudioClipPtr& clip, const PlayParams& params = {}, std::string_view cue = {});
  void Stop(VoiceId voice, std::string_view cue = {});
  bool IsPlaying(VoiceId voice) const { return _mixer.IsPlaying(voice); }
  void PlayMusic(const AudioClipPtr& clip, float volume, float fadeInSeconds);
  void StopMusic(float fadeOutSeconds);

  void SetEnabled(bool enabled);
  bool IsEnabled() const { return _enabled; }
  void SetPaused(AudioPause holder, bool paused);
  bool IsPaused() const { return _pausedBy != 0; }

  // The device takes over rendering from its own thread; the audio system owns it from now on.
  void AttachDevice(std::unique_ptr<AudioDevice> device);
  bool HasDevice() const { return _device != nullptr; }
  // Says once per process why there is no sound (no device could be opened, a dummy driver).
  static void ReportSilent(std::string_view reason);
  static bool SilenceReported();
  // The recorder (kept by the caller, detached before it goes) hears every cue and renders the
  // mix in step with the world's frames.
  void AttachRecorder(AudioRecorder* recorder) { _recorder = recorder; }

  Mixer& GetMixer() { return _mixer; }

  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  void Record(AudioCue cue);
  void ApplyPause();

  World& _world;
  Mixer _mixer;
  // After the mixer, so it goes first: the device's thread must stop before the mixer goes.
  std::unique_ptr<AudioDevice> _device;
  AudioRecorder* _recorder = nullptr;
  std::map<std::string, AudioClipPtr> _clips;
  DisposableBag _subscriptions;
  // The music asked for, kept while the switch is off so it can start again.
  AudioClipPtr _music;
  float _musicVolume = 1;
  bool _enabled = true;
  bool _quit = false;
  unsigned _pausedBy = 0;
  double _pendingFrames = 0;  // fractions of an output frame carried from frame to frame
};

}  // namespace engine
