// The game's sounds as the synthesiser makes them from assets/audio/sound_recipes.json: the same
// bytes every time and the same as the committed files, each sound within the length and peak
// its recipe allows, loops without a seam, and no clipping when eight of them sound at once.
#include "tools/sound_synth/synth.h"

#include "engine/audio/mixer.h"
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace Velmora::Tools {
namespace {

const std::filesystem::path kAudio = std::filesystem::path(VELMORA_ASSETS_DIR) / "audio";

// Binary mode and the stream-buffer iterators keep each byte as stored, with no newline
// translation or skipped whitespace. A file that can't be opened gives an empty vector, not an
// error.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SynthTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the recipes are loaded afresh every time and
  // no test sees another's changes.
  Recipes recipes = LoadRecipes((kAudio / "sound_recipes.json").string());
};

TEST_F(SynthTest, EverySoundIsTheCommittedFileAndWithinItsRanges) {
  // Without this floor, an empty recipe list would skip the loop and pass.
  ASSERT_GE(recipes.sounds.size(), 11u);
  uintmax_t bytes = 0;
  for (const SoundRecipe& sound : recipes.sounds) {
    SCOPED_TRACE(sound.name);
    const std::vector<float> samples = Render(sound, recipes.sampleRate);
    const std::vector<uint8_t> wav = engine::EncodeWav(samples, recipes.sampleRate);
    // Renders a second time in the same process, so state carried over from the first call would
    // show up as different bytes.
    EXPECT_EQ(engine::EncodeWav(Render(sound, recipes.sampleRate), recipes.sampleRate), wav) << "not deterministic";
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the contents of both byte vectors
    // on a mismatch.
    EXPECT_TRUE(ReadBytes(kAudio / (sound.name + ".wav")) == wav)
        << "assets/audio/" << sound.name << ".wav is not what its recipe makes: run sound_synth";
    // One float counts as one moment of sound, so 24000 samples at a rate of 48000 would be 0.5 s.
    const float seconds = static_cast<float>(samples.size()) / static_cast<float>(recipes.sampleRate);
    EXPECT_TRUE(sound.lengthSeconds.Contains(seconds)) << seconds << " s";
    EXPECT_TRUE(sound.peakDb.Contains(PeakDb(samples))) << PeakDb(samples) << " dBFS";
    // Holds whatever the recipe says: a peakDb range reaching 0 or above still can't let a sound
    // touch full scale.
    EXPECT_LT(PeakDb(samples), 0.0f);
    bytes += std::filesystem::file_size(kAudio / (sound.name + ".wav"));
  }
  EXPECT_LE(bytes, 3u * 1024 * 1024) << "the sounds' budget";
}

TEST_F(SynthTest, LoopsRepeatWithoutASeam) {
  int loops = 0;
  for (const SoundRecipe& sound : recipes.sounds) {
    if (!sound.loop) continue;
    ++loops;
    SCOPED_TRACE(sound.name);
    const std::vector<float> s = Render(sound, recipes.sampleRate);
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    // When a loop wraps, the last sample is followed by the first, so that step must be no larger
    // than the largest one inside the sound.
    EXPECT_LE(std::fabs(s.front() - s.back()), largest);
    // A seam shows as a step far bigger than the sound's ordinary movement from sample to sample.
    float typical = 0;
    // The largest step alone is a weak limit, since one sharp click inside the sound would excuse
    // an equally sharp join. The mean is stricter: with an average step of 0.01, the join may be
    // at most 0.04. It divides by size minus one, so a loop needs at least two samples.
    for (size_t i = 1; i < s.size(); ++i) typical += std::fabs(s[i] - s[i - 1]);
    typical /= static_cast<float>(s.size() - 1);
    EXPECT_LE(std::fabs(s.front() - s.back()), 4 * typical);
  }
  // Catches a recipe that loses its loop flag, which would otherwise just be skipped above.
  EXPECT_EQ(loops, 2) << "the engine and the music";
}

TEST_F(SynthTest, EightLoudSoundsAtOnceStayBelowFullScale) {
  std::vector<std::pair<float, engine::AudioClipPtr>> clips;
  for (const SoundRecipe& sound : recipes.sounds)
    clips.emplace_back(PeakDb(Render(sound, recipes.sampleRate)),
                       std::make_shared<engine::AudioClip>(engine::LoadWav(kAudio / (sound.name + ".wav"))));
  // Loudest first, so index 0 is the loudest sound and indexes 0 to 7 are the eight loudest.
  std::sort(clips.begin(), clips.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (const bool samePeak : {false, true}) {
    SCOPED_TRACE(samePeak ? "the loudest one eight times, in phase" : "the eight loudest");
    engine::Mixer mixer;
    // All eight start before the first Render, so they overlap from the beginning. Eight copies of
    // one clip line up sample for sample: a peak of 0.5 would add up to 4.0 at unity gain. At
    // least eight recipes are needed here.
    for (size_t i = 0; i < 8; ++i) mixer.Play(clips[samePeak ? 0 : i].second, {});
    // Two floats for each of 48000 frames; the same buffer serves all three passes.
    std::vector<float> out(2 * 48000);
    for (int second = 0; second < 3; ++second) mixer.Render(out.data(), 48000);
    EXPECT_LT(mixer.PeakOut(), 1.0f);
    EXPECT_GT(mixer.PeakOut(), 0.5f) << "loud enough to have tested something";
  }
}

TEST(RecipeTest, NotesAndABadRecipeSaidByNameAndField) {
  // Equal temperament from A4: C5 is 3 semitones up, 440 * 2^(3/12) = 523.25; Bb3 is 11 down and
  // F#2 is 27 down.
  EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440.0f);
  EXPECT_NEAR(NoteFrequency("C5"), 523.25f, 0.01f);
  EXPECT_NEAR(NoteFrequency("Bb3"), 233.08f, 0.01f);
  EXPECT_NEAR(NoteFrequency("F#2"), 92.50f, 0.01f);
  struct Case {
    const char* recipe;
    const char* message;
  };
  // Each recipe has a single fault, so the expected text can only come from the check meant for
  // it.
  const Case cases[] = {
      {R"({"sounds": {"t": {"seconds": 0, "lengthSeconds": [0, 1], "peakDb": [-9, -1], "layers": [{"duration": 0.1}]}}})",
       "sound 't', seconds"},
      {R"({"sounds": {"t": {"seconds": 1, "lengthSeconds": [0, 1], "peakDb": [-9, -1], "layers": [{"wave": "organ", "duration": 0.1}]}}})",
       "unknown wave 'organ'"},
      {R"({"sounds": {"t": {"seconds": 1, "lengthSeconds": [0, 1], "peakDb": [-9, -1], "layers": [{"notes": "C4 H4", "step": 0.1}]}}})",
       "'H4' is not a note"},
      {R"({"sounds": {"t": {"seconds": 1, "lengthSeconds": [0, 1], "peakDb": [-9, -1], "layers": [{"notes": "C4"}]}}})",
       "sound 't', step"},
      {R"({"sounds": {"t": {"seconds": 1, "lengthSeconds": [0, 1], "peakDb": [-9, -1], "layers": [{"frequency": [0, 1], "duration": 1}]}}})",
       "sound 't', frequency"},
      {R"({"sounds": {"t": {"seconds": 1, "peakDb": [-9, -1], "layers": [{"duration": 1}]}}})",
       "sound 't', lengthSeconds"},
      {R"({"sounds": {"t": {"seconds": 1, "lengthSeconds": [0, 1], "peakDb": [-1, -9], "layers": [{"duration": 1}]}}})",
       "sound 't', peakDb"},
      {R"({"sound": {}})", "'sounds'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    try {
      ParseRecipes(nlohmann::json::parse(c.recipe));
      // Records a failure without throwing, so the catch below doesn't swallow it and the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const RecipeError& error) {
      // Looks for a substring, so the wording around the name and field may change freely.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace Velmora::Tools
