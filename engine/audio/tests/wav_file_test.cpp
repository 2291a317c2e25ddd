// The sound files: what is written reads back sample for sample, and a damaged or hostile file
// is refused with a message saying what is wrong instead of being read past its end.
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

// The sound file the other tests start from: a 44-byte header and five 2-byte samples, 54 bytes in
// all.
std::vector<uint8_t> Good() {
  const float samples[] = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f};
  return EncodeWav(samples, 22050);
}
std::vector<uint8_t> Cut(size_t keep) {
  auto b = Good();
  b.resize(keep);
  return b;
}
// Overwrites four bytes in place, lowest byte first as WAV stores them. The field must already lie
// inside the buffer.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(WavFileTest, WhatIsWrittenReadsBack) {
  const auto bytes = Good();
  EXPECT_EQ(bytes.size(), 44u + 10u);
  AudioClip clip = DecodeWav(bytes, "good");
  EXPECT_EQ(clip.sampleRate, 22050);
  ASSERT_EQ(clip.samples.size(), 5u);
  const float expected[] = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f};
  // The tolerance is about one 16-bit step, the most that rounding to a stored sample may cost.
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(AudioClip::Level(clip.samples[i]), expected[i], 1.0 / 32000) << i;
  // A stereo file folds to its mean.
  auto stereo = bytes;
  // Byte 22 holds the channel count. The same 10 data bytes are now read as 4-byte frames, which
  // gives two frames, and the 2 bytes left over are dropped.
  PutU16(stereo, 22, 2);
  EXPECT_EQ(DecodeWav(stereo, "stereo").samples.size(), 2u);
}

// Each case spoils one thing in a fresh copy of the good file. The error must name the file as
// well as the reason, so a player's log shows which sound to look at.
TEST(WavFileTest, ADamagedFileIsRefusedSayingWhy) {
  struct Case {
    const char* damage;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  auto with = [](auto change) {
    auto b = Good();
    change(b);
    return b;
  };
  // Cut at 14, only 2 bytes follow the RIFF header, too few for a chunk header, so the reader
  // finds no chunks. Cut at 30, the format chunk claims 16 bytes and has 10.
  const Case cases[] = {
      {"empty", {}, "not a RIFF WAVE"},
      {"cut in the first chunk header", Cut(14), "no format chunk"},
      {"cut in the format chunk", Cut(30), "past the end"},
      {"cut in the samples", Cut(Good().size() - 4), "past the end"},
      {"data longer than the file", with([](auto& b) { PutU32(b, 40, 0xFFFFFFF0u); }), "past the end"},
      {"format chunk too short", with([](auto& b) { PutU32(b, 16, 8); }), "too short"},
      {"compressed", with([](auto& b) { PutU16(b, 20, 3); }), "only PCM"},
      {"8-bit", with([](auto& b) { PutU16(b, 34, 8); }), "16-bit"},
      {"no channels", with([](auto& b) { PutU16(b, 22, 0); }), "mono or stereo"},
      {"absurd rate", with([](auto& b) { PutU32(b, 24, 4000000000u); }), "out of range"},
      {"no data chunk", with([](auto& b) { std::memcpy(&b[36], "junk", 4); }), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    try {
      DecodeWav(c.bytes, "sounds/tap.wav");
      ADD_FAILURE() << "read";
    } catch (const WavError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("'sounds/tap.wav'"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace engine
