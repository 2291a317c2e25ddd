// The mixer's cost and delay: 16 voices (the most it holds) of the game's own sounds plus the
// music mixed one device buffer at a time, as a share of the time that buffer lasts; and how
// many output frames pass between asking for a sound and its first sample.
#include "engine/audio/mixer.h"
#include "engine/audio/wav_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

const std::filesystem::path kAudio = std::filesystem::path(VELMORA_ASSETS_DIR) / "audio";

void BM_Mix16Voices(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  engine::Mixer mixer;
  const char* names[] = {"engine_loop", "park", "tap", "coin", "star", "fanfare", "home_chime", "swish"};
  std::vector<engine::AudioClipPtr> clips;
  for (const char* name : names)
    clips.push_back(std::make_shared<engine::AudioClip>(engine::LoadWav(kAudio / (std::string(name) + ".wav"))));
  mixer.PlayMusic(std::make_shared<engine::AudioClip>(engine::LoadWav(kAudio / "music.wav")), 0.4f, 0);
  // Loops, so all 16 stay busy however long the benchmark runs; pitches differ as the cars' do.
  for (int i = 0; i < 16; ++i)
    mixer.Play(clips[static_cast<size_t>(i) % clips.size()],
               {.volume = 0.5f, .pitch = 0.9f + 0.013f * static_cast<float>(i), .loop = true});
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (auto _ : state) {
    mixer.Render(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  const double bufferSeconds = static_cast<double>(frames) / mixer.SampleRate();
  state.counters["voices"] = mixer.ActiveVoices();
  // Seconds of mixing per buffer over the buffer's own length: the share of one core.
  state.counters["core_share_pct"] = benchmark::Counter(
      bufferSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix16Voices)->Arg(256)->Arg(1024);

// Frames from Play to the first sample it makes, counted through Render at the device buffer.
void BM_CueToFirstSample(benchmark::State& state) {
  engine::Mixer mixer;
  auto tap = std::make_shared<engine::AudioClip>(engine::LoadWav(kAudio / "tap.wav"));
  std::vector<float> out(2 * 256);
  int delay = -1;
  for (auto _ : state) {
    engine::VoiceId voice = mixer.Play(tap, {});
    mixer.Render(out.data(), 256);
    delay = -1;
    for (int i = 0; i < 256 && delay < 0; ++i)
      if (std::fabs(out[2 * static_cast<size_t>(i)]) > 0) delay = i;
    mixer.Stop(voice, 0);
    mixer.Render(out.data(), 256);
  }
  state.counters["first_sample_frame"] = delay;
}
BENCHMARK(BM_CueToFirstSample);

}  // namespace
