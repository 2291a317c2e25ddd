// The SDL2 audio device: a float stereo stream at the mixer's rate whose callback renders the
// mixer. Only the windowed half of the engine links it (SDL stays out of headless builds).
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

#include <memory>
#include <string>

namespace engine {

// Opens the default output for `mixer`; null with `why` filled when there is no usable device.
// A dummy or disk driver (SDL_AUDIODRIVER=dummy on a headless machine) counts as none: it
// would swallow the sound and pretend to play it.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, int bufferFrames, std::string& why);

}  // namespace engine
