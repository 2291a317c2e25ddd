/*
 * Opening runs in a fixed order: start SDL's audio subsystem, refuse drivers with no speakers,
 * open a device in the mixer's format, wrap it in an object, then let it run. From then on SDL
 * calls back on its own thread and the mixer fills each buffer. The callback holds a plain pointer
 * to the mixer, so the mixer must outlive the device.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstring>

namespace engine {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, SDL_AudioSpec format, std::string driver)
      : _id(id), _format(format), _driver(std::move(driver)) {}
  // The device closes first, which ends the callbacks into the mixer. Quitting the subsystem then
  // balances the init done when the device was opened.
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(_id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void SetPaused(bool paused) override { SDL_PauseAudioDevice(_id, paused ? 1 : 0); }
  std::string Describe() const override {
    return fmt::format("{} output, {} Hz stereo, {}-frame buffer ({:.1f} ms)", _driver, _format.freq, _format.samples,
                       1000.0 * _format.samples / _format.freq);
  }

 private:
  SDL_AudioDeviceID _id;
  SDL_AudioSpec _format;
  std::string _driver;
};

void Render(void* mixer, Uint8* stream, int bytes) {
  // A stereo float frame is 8 bytes, so a 4096-byte buffer asks for 512 frames.
  static_cast<Mixer*>(mixer)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, int bufferFrames, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("no audio driver (") + SDL_GetError() + ")";
    return nullptr;
  }
  const char* driverName = SDL_GetCurrentAudioDriver();
  std::string driver = driverName ? driverName : "unknown";
  if (driver == "dummy" || driver == "disk") {
    why = "the '" + driver + "' audio driver has no speakers";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_AudioSpec want;
  std::memset(&want, 0, sizeof want);
  want.freq = mixer.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = Render;
  want.userdata = &mixer;
  SDL_AudioSpec have;
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer's rate holds.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    why = std::string("cannot open an output device (") + SDL_GetError() + ")";
    // The error text is read before this call, and each failure after the init gives the subsystem
    // back.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>(id, have, driver);
  // SDL opens a device paused, so without this call the callback would not run.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

}  // namespace engine
