// The mixer on its own: how long a clip sounds at a pitch, which voice gives way when all are
// busy, fades, the music's fades and its dip under a ducking sound, pausing, and the ceiling
// that the sum never passes.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

// A clip at this rate and pitch 1 advances one sample per output frame, which keeps the frame
// counts below easy to work out.
constexpr int kRate = 48000;

// The level is constant, so each output sample shows the gain applied at that moment.
AudioClipPtr Clip(int samples, int rate, float level = 0.5f) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "test";
  clip->sampleRate = rate;
  clip->samples.assign(static_cast<size_t>(samples), AudioClip::FromLevel(level));
  return clip;
}

// Renders until the voice has ended; returns the frames it took (or -1 after `limit`).
int FramesUntilDone(Mixer& mixer, VoiceId voice, int limit) {
  // Time moves in blocks of 16 frames and the voice is checked between blocks. The result is
  // therefore a multiple of 16 and can be up to 15 frames late, hence the tolerance of 16 where it
  // is compared.
  std::vector<float> buffer(2 * 16);
  for (int frames = 0; frames < limit; frames += 16) {
    if (!mixer.IsPlaying(voice)) return frames;
    mixer.Render(buffer.data(), 16);
  }
  return -1;
}

// Returns the left channel only, and moves the mixer on by `frames`, so calls made just to pass
// time can ignore the result.
std::vector<float> RenderMono(Mixer& mixer, int frames) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  mixer.Render(stereo.data(), frames);
  std::vector<float> mono(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) mono[static_cast<size_t>(i)] = stereo[2 * static_cast<size_t>(i)];
  return mono;
}

// The expected length is samples × 48000 / rate / pitch: 2205 samples at 22050 Hz give 4800
// frames, and 2400 at 24000 Hz with pitch 0.5 give 9600.
TEST(MixerTest, AClipLastsItsLengthOverThePitchAtAnyFileRate) {
  struct Case {
    int samples, rate;
    float pitch;
    int expectedFrames;
  };
  const Case cases[] = {
      {4800, 48000, 1.0f, 4800},
      {2205, 22050, 1.0f, 4800},
      {4800, 48000, 2.0f, 2400},
      {2400, 24000, 0.5f, 9600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " samples at " << c.rate << " Hz, pitch " << c.pitch);
    Mixer mixer(kRate);
    VoiceId voice = mixer.Play(Clip(c.samples, c.rate), {.pitch = c.pitch});
    ASSERT_NE(voice, 0u);
    EXPECT_NEAR(FramesUntilDone(mixer, voice, 20000), c.expectedFrames, 16);
  }
}

// A world with no output only skips time, a frame's worth at a time; sounds must end, fade and
// dip just as they would have while heard.
TEST(MixerTest, SkippingKeepsTheSameTimeAsRendering) {
  for (const bool heard : {true, false}) {
    SCOPED_TRACE(heard ? "rendered" : "skipped");
    Mixer mixer(kRate);
    // At pitch 1.5 one step of 1600 frames uses 2400 of the 4800 samples and the second reaches
    // the end exactly.
    VoiceId voice = mixer.Play(Clip(4800, kRate), {.pitch = 1.5f});
    mixer.PlayMusic(Clip(kRate, kRate, 0.1f), 1.0f, 1.0f);
    std::vector<float> buffer(2 * 1600);
    auto frame = [&] { heard ? mixer.Render(buffer.data(), 1600) : mixer.Skip(1600); };
    frame();
    EXPECT_TRUE(mixer.IsPlaying(voice));
    frame();
    EXPECT_FALSE(mixer.IsPlaying(voice)) << "3200 frames at pitch 1.5";
    frame();
    // Three steps are 4800 frames, a tenth of the one-second fade.
    EXPECT_NEAR(mixer.MusicGain(), 0.1f, 1e-3);
    VoiceId ducking = mixer.Play(Clip(kRate, kRate, 0.0f), {.ducksMusic = true});
    // Six more steps last 0.2 s, longer than the 0.15 s dip needs, and bring the music to 14400
    // frames, 0.3 of its fade. The expected gain is 0.3 × 0.3 = 0.09.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_TRUE(mixer.IsPlaying(ducking));
    EXPECT_NEAR(mixer.MusicGain(), 0.3f * Mixer::kDuckLevel, 1e-3) << "at 0.3 of its fade, dipped";
  }
}

// Nothing is rendered here, so the choice rests on the volumes and start order alone. The fifth
// play replaces the older of the two voices at 0.2, and the sixth takes the other, now the single
// quietest.
TEST(MixerTest, AFullMixerGivesTheQuietestVoiceAwayAndOfEquallyQuietOnesTheOldest) {
  Mixer mixer(kRate, 4);
  auto loop = Clip(100, kRate);
  VoiceId loud = mixer.Play(loop, {.volume = 0.9f, .loop = true});
  VoiceId quietOld = mixer.Play(loop, {.volume = 0.2f, .loop = true});
  VoiceId quietNew = mixer.Play(loop, {.volume = 0.2f, .loop = true});
  VoiceId middle = mixer.Play(loop, {.volume = 0.5f, .loop = true});
  VoiceId fifth = mixer.Play(loop, {.volume = 1.0f, .loop = true});
  EXPECT_EQ(mixer.ActiveVoices(), 4);
  EXPECT_FALSE(mixer.IsPlaying(quietOld));
  for (VoiceId v : {loud, quietNew, middle, fifth}) EXPECT_TRUE(mixer.IsPlaying(v)) << v;
  VoiceId sixth = mixer.Play(loop, {.volume = 1.0f, .loop = true});
  EXPECT_FALSE(mixer.IsPlaying(quietNew));
  EXPECT_TRUE(mixer.IsPlaying(sixth));
  // Nothing to play is no voice, and steals nothing.
  EXPECT_EQ(mixer.Play(nullptr, {}), 0u);
  EXPECT_EQ(mixer.Play(Clip(0, kRate), {}), 0u);
  EXPECT_EQ(mixer.ActiveVoices(), 4);
}

TEST(MixerTest, ALoopPlaysUntilStoppedAndThenFadesOutWithoutAClick) {
  Mixer mixer(kRate);
  // The fade-in takes 240 frames, so the last of the 480 rendered below is at full level.
  VoiceId voice = mixer.Play(Clip(480, kRate, 0.5f), {.loop = true, .fadeInSeconds = 0.005f});
  std::vector<float> start = RenderMono(mixer, 480);
  EXPECT_LT(start[0], 0.01f) << "a fade-in starts from silence";
  EXPECT_NEAR(start[479], 0.5f, 1e-3);
  RenderMono(mixer, 48000);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  mixer.Stop(voice);
  // A stopped voice counts as no longer playing at once, although its fade is still to be heard in
  // the next render.
  EXPECT_FALSE(mixer.IsPlaying(voice));
  // The stop fade lasts 0.012 × 48000 = 576 frames, so 1200 frames hold all of it and some silence
  // after.
  std::vector<float> tail = RenderMono(mixer, 1200);
  // Down in steps no bigger than a fade of kStopFadeSeconds allows, to silence.
  const float largestStep = 0.5f / (Mixer::kStopFadeSeconds * kRate) + 1e-4f;
  // From 0.5 to silence over 576 frames is about 0.00087 a frame. A larger jump between neighbours
  // would be heard as a click.
  for (size_t i = 1; i < tail.size(); ++i) ASSERT_LE(std::fabs(tail[i] - tail[i - 1]), largestStep) << i;
  EXPECT_EQ(tail.back(), 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerTest, TheSumStaysUnderTheCeilingAndAQuietMixPassesUntouched) {
  Mixer mixer(kRate);
  // Eight full-scale voices in phase: eight times full scale before the limiter.
  auto loud = Clip(4800, kRate, 1.0f);
  for (int i = 0; i < 8; ++i) mixer.Play(loud, {});
  std::vector<float> out = RenderMono(mixer, 4800);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, Mixer::kCeiling + 1e-6f);
  // The lower bound matters as well: a limiter that simply muted the mix would pass the check
  // above.
  EXPECT_GT(peak, 0.5f);

  Mixer quiet(kRate);
  quiet.Play(Clip(4800, kRate, 0.25f), {.volume = 0.8f});
  std::vector<float> q = RenderMono(quiet, 1000);
  // 0.25 × 0.8 = 0.2 is far below the ceiling, so the limiter must leave it exactly as it is.
  for (float s : q) ASSERT_FLOAT_EQ(s, 0.2f);
}

TEST(MixerTest, MusicFadesInDipsUnderADuckingSoundAndFadesOut) {
  Mixer mixer(kRate);
  mixer.PlayMusic(Clip(kRate, kRate, 0.1f), 0.8f, 1.0f);
  RenderMono(mixer, kRate / 2);
  EXPECT_NEAR(mixer.MusicGain(), 0.4f, 0.01f);
  RenderMono(mixer, kRate);
  EXPECT_NEAR(mixer.MusicGain(), 0.8f, 1e-4);

  // The clip is silent, so the dip comes from the voice being active and not from how loud it is.
  VoiceId fanfare = mixer.Play(Clip(kRate, kRate, 0.0f), {.ducksMusic = true});
  // The dip takes 0.15 × 48000 = 7200 frames, and 64 more leave room for rounding. The gain should
  // then be 0.8 × 0.3 = 0.24.
  RenderMono(mixer, static_cast<int>(Mixer::kDuckSeconds * kRate) + 64);
  EXPECT_NEAR(mixer.MusicGain(), 0.8f * Mixer::kDuckLevel, 1e-3);
  FramesUntilDone(mixer, fanfare, 2 * kRate);
  RenderMono(mixer, static_cast<int>(Mixer::kDuckSeconds * kRate) + 64);
  EXPECT_NEAR(mixer.MusicGain(), 0.8f, 1e-3) << "back once the ducking sound is over";

  mixer.StopMusic(0.5f);
  // As with a stopped voice, the music reports itself stopped at once while its gain is still
  // falling. Halfway through the half-second fade it is 0.4.
  EXPECT_FALSE(mixer.IsMusicPlaying());
  RenderMono(mixer, kRate / 4);
  EXPECT_NEAR(mixer.MusicGain(), 0.4f, 0.01f);
  RenderMono(mixer, kRate / 2);
  EXPECT_EQ(mixer.MusicGain(), 0.0f);
}

TEST(MixerTest, APausedMixerIsSilentAndHoldsEverythingWhereItWas) {
  Mixer mixer(kRate);
  VoiceId voice = mixer.Play(Clip(4800, kRate, 0.5f), {});
  mixer.PlayMusic(Clip(kRate, kRate, 0.1f), 1.0f, 0);
  RenderMono(mixer, 2400);
  mixer.SetPaused(true);
  // The voice has 2400 frames left, so if the paused mixer moved on at all during these 48000, or
  // the same number skipped below, it would be over.
  for (float s : RenderMono(mixer, 48000)) ASSERT_EQ(s, 0.0f);
  mixer.Skip(48000);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  mixer.SetPaused(false);
  EXPECT_NEAR(FramesUntilDone(mixer, voice, 48000), 2400, 16) << "the voice goes on from where it stopped";
}

}  // namespace
}  // namespace engine
