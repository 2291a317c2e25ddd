// A world's sound as the game sees it: the master switch, the application's pause and quit,
// a pause holder of the game's own, clips loaded once, and a recording that hears every cue in
// the frame it was asked for and renders the mix in step with the world's clock.
#include "engine/audio/audio.h"

#include "engine/app/headless_runner.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/platform/application_events.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>

namespace engine {
namespace {

// A clip of one constant level at 22050 Hz, so 2205 samples last a tenth of a second at pitch 1.
AudioClipPtr Clip(const char* name, int samples, float level = 0.5f) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = 22050;
  clip->samples.assign(static_cast<size_t>(samples), AudioClip::FromLevel(level));
  return clip;
}

// Each test gets a fresh world with a recorder attached before its body runs. The recorder is
// declared after the runner and so is destroyed before it. TearDown detaches it first, or the
// world's audio would be left pointing at a dead recorder.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { audio.AttachRecorder(&recorder); }
  void TearDown() override { audio.AttachRecorder(nullptr); }

  // The runner comes first because the two references below are bound through it while the fixture
  // is being built.
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  Audio& audio = Audio::Of(world);
  AudioRecorder recorder{true};
  AudioClipPtr music = Clip("music", 22050, 0.1f);
  AudioClipPtr blip = Clip("blip", 2205);
};

TEST_F(AudioTest, CuesAreStampedWithTheirFrameAndTheMixFollowsTheWorldClock) {
  runner.RunFrames(3);
  // At pitch 1.1 the clip lasts about 0.09 s, while the four world frames that follow take about
  // 0.13 s, so the voice has ended before it is stopped.
  VoiceId voice = audio.Play(blip, {.pitch = 1.1f}, "select");
  runner.RunFrames(4);
  audio.Stop(voice, "select");  // a tenth of a second, long over by now: nothing to stop, nothing recorded
  VoiceId loop = audio.Play(blip, {.loop = true}, "engine");
  audio.Stop(loop, "engine");
  // The three cues are the first play, the loop's start and the loop's stop. The loop is stopped
  // in the frame it started in, so both of its cues carry frame 7, after 3 + 4 frames run.
  ASSERT_EQ(recorder.Cues().size(), 3u);
  EXPECT_EQ(recorder.Cues()[0].frame, 3u);
  EXPECT_EQ(recorder.Cues()[0].sound, "blip");
  EXPECT_FLOAT_EQ(recorder.Cues()[0].pitch, 1.1f);
  EXPECT_EQ(recorder.Cues()[1].cue, "engine");
  EXPECT_TRUE(recorder.Cues()[1].loop);
  EXPECT_EQ(recorder.Cues()[2].kind, AudioCueKind::Stop);
  EXPECT_EQ(recorder.Cues()[2].frame, 7u);
  // 48 000 frames a second at 30 world frames a second.
  EXPECT_EQ(recorder.FramesRendered(), 7u * 1600u);
  EXPECT_GT(recorder.Peak(), 0.4f);
}

// Switching off ends the voices and the music without waiting for a fade. Calls made while off
// leave no cue, yet the music is playing again as soon as the switch is back on.
TEST_F(AudioTest, TheSwitchSilencesEverythingAtOnceAndBringsTheMusicBack) {
  audio.PlayMusic(music, 0.6f, 0);
  VoiceId loop = audio.Play(blip, {.loop = true}, "engine");
  runner.RunFrames(1);
  audio.SetEnabled(false);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_EQ(audio.GetMixer().ActiveVoices(), 0);
  EXPECT_FALSE(audio.GetMixer().IsMusicPlaying());
  // Emptied here so that the check for no cues below covers just the calls made while the sound is
  // off.
  recorder.Clear();
  EXPECT_EQ(audio.Play(blip, {}, "select"), 0u);
  audio.PlayMusic(music, 0.6f, 0);
  runner.RunFrames(10);
  EXPECT_TRUE(recorder.Cues().empty());
  EXPECT_EQ(recorder.Samples().back(), 0.0f);

  audio.SetEnabled(true);
  EXPECT_TRUE(audio.GetMixer().IsMusicPlaying());
  // The recorder was still empty before the switch went back on, so this one music cue comes from
  // switching on, not from the PlayMusic calls.
  EXPECT_EQ(recorder.Count("music", AudioCueKind::Music), 1);
  EXPECT_NE(audio.Play(blip, {}, "select"), 0u);
}

// The application and the game hold the pause separately. The mixer resumes when the last of them
// lets go, whichever paused first, and the loop is still there afterwards.
TEST_F(AudioTest, PausedWhileAnyHolderHoldsAndStoppedForGoodOnQuit) {
  auto& events = ApplicationEvents::Of(world);
  VoiceId loop = audio.Play(blip, {.loop = true}, "engine");
  events.SendPause(true);
  EXPECT_TRUE(audio.GetMixer().IsPaused());
  audio.SetPaused(AudioPause::Game, true);
  events.SendPause(false);
  EXPECT_TRUE(audio.GetMixer().IsPaused()) << "the pause screen still holds it";
  audio.SetPaused(AudioPause::Game, false);
  EXPECT_FALSE(audio.GetMixer().IsPaused());
  EXPECT_TRUE(audio.IsPlaying(loop));

  audio.PlayMusic(music, 1, 0);
  events.SendQuit();
  EXPECT_EQ(audio.GetMixer().ActiveVoices(), 0);
  EXPECT_FALSE(audio.GetMixer().IsMusicPlaying());
  // Quit is final for new sounds too: a play after it is refused with voice 0.
  EXPECT_EQ(audio.Play(blip, {}, "select"), 0u);
}

TEST_F(AudioTest, WithoutADeviceTheWorldSaysOnceThatItIsSilent) {
  // The report is remembered across worlds, so an earlier test in the same process may already
  // have used it up. The expected count below depends on this value, which must be read before the
  // first play.
  const bool saidBefore = Audio::SilenceReported();
  LogCapture log;
  audio.Play(blip, {}, "select");
  // A second world plays as well, to show that the message is not repeated for each world.
  HeadlessRunner other;
  Audio::Of(other.GetWorld()).Play(blip, {}, "select");
  int said = 0;
  for (const LogEntry& e : log.Entries()) said += e.text.find("runs silent") != std::string::npos;
  EXPECT_EQ(said, saidBefore ? 0 : 1);
  EXPECT_TRUE(Audio::SilenceReported());
  EXPECT_FALSE(audio.HasDevice());
}

TEST_F(AudioTest, AClipIsReadOnceAndABadFileIsRefusedByName) {
  // The process id in the folder's name keeps test runs going on at the same time out of each
  // other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("velmora-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const float samples[] = {0.0f, 0.5f, -0.5f};
  {
    auto bytes = EncodeWav(samples, 22050);
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before it is loaded.
    std::ofstream(folder / "tap.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder / "bad.wav", std::ios::binary) << "RIFF....not a wave";
  }
  AudioClipPtr first = audio.Load(folder / "tap.wav");
  EXPECT_EQ(first->name, "tap");
  EXPECT_EQ(first->samples.size(), 3u);
  // The same file by another spelling of its path gives the same clip object, not just an equal
  // one.
  EXPECT_EQ(audio.Load(folder / "." / "tap.wav"), first);
  try {
    audio.Load(folder / "bad.wav");
    ADD_FAILURE() << "a bad file was read";
  } catch (const WavError& error) {
    EXPECT_NE(std::string(error.what()).find("bad.wav"), std::string::npos) << error.what();
  }
  EXPECT_THROW(audio.Load(folder / "missing.wav"), WavError);
  std::filesystem::remove_all(folder);
}

// Loaded clips are shared between worlds, but a world that loads the path after the file has
// changed gets the new contents.
TEST_F(AudioTest, AnotherWorldSharesTheClipUntilTheFileIsWrittenAnew) {
  const auto folder = std::filesystem::temp_directory_path() / ("velmora-audio-shared-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](std::span<const float> samples) {
    auto bytes = EncodeWav(samples, 22050);
    std::ofstream(folder / "tap.wav", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // The two files differ in size as well as content: 50 bytes for three samples, 52 for four, with
  // the 44-byte header.
  const float three[] = {0.0f, 0.5f, -0.5f}, four[] = {0.0f, 0.25f, -0.25f, 0.0f};
  write(three);
  AudioClipPtr first = audio.Load(folder / "tap.wav");
  {
    HeadlessRunner other;
    EXPECT_EQ(Audio::Of(other.GetWorld()).Load(folder / "tap.wav"), first);
  }
  write(four);
  HeadlessRunner later;
  AudioClipPtr rewritten = Audio::Of(later.GetWorld()).Load(folder / "tap.wav");
  // The old clip is still held by `first`, so its address cannot have been reused and comparing
  // pointers is meaningful.
  EXPECT_NE(rewritten, first);
  EXPECT_EQ(rewritten->samples.size(), 4u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
