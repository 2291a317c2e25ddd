// Reading and writing the sound files of assets/audio: RIFF WAVE, 16-bit PCM, mono or stereo
// (stereo is folded to mono on reading, since every sound of the game is centred). The reader
// checks every length it is given against the bytes it has, so a damaged or hostile file is
// refused with a message saying what is wrong, never read past its end.
#pragma once

#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes a whole file's bytes; `name` goes into the clip and into error messages.
AudioClip DecodeWav(std::span<const uint8_t> bytes, const std::string& name);
// Reads the file; throws WavError naming the path when it is missing or not a usable WAV.
AudioClip LoadWav(const std::filesystem::path& path);

// Mono 16-bit PCM; samples outside -1..1 are held at the limits.
std::vector<uint8_t> EncodeWav(std::span<const float> samples, int sampleRate);

}  // namespace engine
