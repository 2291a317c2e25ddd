/*
 * Turns 16-bit PCM WAV bytes into a mono clip and float samples back into WAV bytes. Loading a
 * file reads it whole and hands the bytes to the decoder, which walks the chunks, checks the
 * format once all have been seen, and only then allocates the samples. Whatever cannot be read is
 * thrown as a WavError that begins with the name given, so a caller gets either a complete clip or
 * an exception.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {
namespace {

// Built from single bytes, so the result does not depend on the machine's byte order or on
// alignment. These readers do no bounds check; the caller must know that the bytes are there.
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) { return std::equal(tag, tag + 4, b.begin() + at); }

// Far above any sound of the game, low enough that a lying header cannot make us allocate much.
constexpr uint32_t kMaxSampleRate = 192000;

}  // namespace

AudioClip DecodeWav(std::span<const uint8_t> bytes, const std::string& name) {
  auto fail = [&](const std::string& why) { return WavError("'" + name + "': " + why); };
  // The length is tested first because the two tags reach up to byte 11.
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) throw fail("not a RIFF WAVE file");
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t at = 12;
  // A chunk header is 8 bytes: tag and size. Fewer bytes than that at the end are ignored.
  while (at + 8 <= bytes.size()) {
    uint32_t size = ReadU32(bytes, at + 4);
    size_t body = at + 8;
    // The loop condition ensures `body` is no greater than the file's size, so this subtraction
    // cannot wrap. Comparing with what is left also avoids adding a huge size to an offset.
    if (size > bytes.size() - body) throw fail("a chunk runs past the end of the file");
    if (Tag(bytes, at, "fmt ")) {
      // The fields read below end at byte 15 of the chunk. A longer format chunk is accepted and
      // its extra bytes are skipped.
      if (size < 16) throw fail("the format chunk is too short");
      uint16_t format = ReadU16(bytes, body);
      channels = ReadU16(bytes, body + 2);
      rate = ReadU32(bytes, body + 4);
      bits = ReadU16(bytes, body + 14);
      if (format != 1) throw fail("only PCM sound is read (format " + std::to_string(format) + ")");
      haveFormat = true;
    } else if (Tag(bytes, at, "data")) {
      data = bytes.subspan(body, size);
      haveData = true;
    }
    // A 3-byte chunk moves on by 4. If the padding byte is missing at the end of the file, `at`
    // lands one past it and the loop ends.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  // Checked after the walk, so the format and data chunks may come in either order with others
  // between them.
  if (!haveFormat) throw fail("no format chunk");
  if (!haveData) throw fail("no data chunk");
  if (bits != 16) throw fail("only 16-bit samples are read (" + std::to_string(bits) + "-bit)");
  if (channels != 1 && channels != 2)
    throw fail("only mono or stereo is read (" + std::to_string(channels) + " channels)");
  if (rate < 8000 || rate > kMaxSampleRate) throw fail("sample rate " + std::to_string(rate) + " is out of range");

  AudioClip clip;
  clip.name = name;
  clip.sampleRate = static_cast<int>(rate);
  // The channel check above keeps this from being zero. Bytes that do not fill a last frame are
  // dropped by the division.
  const size_t frameBytes = 2u * channels;
  const size_t frames = data.size() / frameBytes;
  clip.samples.resize(frames);
  // Plain pointers: this loop is most of a start-up's sound loading.
  const uint8_t* in = data.data();
  int16_t* out = clip.samples.data();
  // Signed on purpose: dividing by an unsigned size would turn a negative sum into a huge positive
  // number.
  const int count = static_cast<int>(channels);
  for (size_t i = 0; i < frames; ++i, in += frameBytes) {
    int sum = 0;
    // The cast restores the sign, so the bytes FF FF read as -1. Two samples are added as int,
    // which cannot overflow, and their mean rounds toward zero.
    for (size_t c = 0; c < channels; ++c) sum += static_cast<int16_t>(in[2 * c] | in[2 * c + 1] << 8);
    out[i] = static_cast<int16_t>(sum / count);
  }
  return clip;
}

AudioClip LoadWav(const std::filesystem::path& path) {
  // Opened at its end so that the position is the file's size; the read then has to go back to the
  // start.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw WavError("'" + path.string() + "': cannot open the sound file");
  // One read of the whole file: byte-wise reading costs more than the rest of a start-up.
  const std::streamoff size = in.tellg();
  if (size < 0) throw WavError("'" + path.string() + "': cannot read the sound file");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw WavError("'" + path.string() + "': cannot read the sound file");
  AudioClip clip = DecodeWav(bytes, path.string());
  // Errors carry the full path, but the finished clip is named by the file alone: "tap" for
  // sounds/tap.wav.
  clip.name = path.stem().string();
  return clip;
}

std::vector<uint8_t> EncodeWav(std::span<const float> samples, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header. Five samples are 10 data bytes, so 46 is
  // written for a file of 54.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame and bits per sample: one channel of 2 bytes each.
  PutU32(out, static_cast<uint32_t>(sampleRate) * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float s : samples) {
    // Out-of-range input is held at full scale, since it would not fit in 16 bits. 1.0 becomes
    // 32767 and -1.0 becomes -32767.
    float clamped = std::clamp(s, -1.0f, 1.0f);
    auto value = static_cast<int16_t>(std::lrint(clamped * 32767.0f));
    PutU16(out, static_cast<uint16_t>(value));
  }
  return out;
}

}  // namespace engine
