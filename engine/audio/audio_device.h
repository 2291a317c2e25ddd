// An output that pulls sound from the mixer on a thread of its own (the SDL device of the
// windowed app). The headless runner has none: its worlds mix nowhere and stay silent.
#pragma once

#include <string>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A paused device stops asking for sound (the app went to the background).
  virtual void SetPaused(bool paused) = 0;
  // What was opened, for the log: driver, rate, buffer.
  virtual std::string Describe() const = 0;
};

}  // namespace engine
