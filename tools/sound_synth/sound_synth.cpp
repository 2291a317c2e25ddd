// sound_synth: makes the game's sounds from assets/audio/sound_recipes.json and writes them as
// WAV files beside it. It says each sound's length and peak, fails when one is outside the
// ranges its recipe allows, and with --check compares instead of writing, failing when a
// committed file is not what the recipe makes.
#include "engine/audio/wav_file.h"
#include "tools/sound_synth/synth.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A file that is missing or cannot be opened gives an empty vector and no error, so --check
// reports it as a difference.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Makes the game's sounds from their recipes");
  std::string recipesPath = std::string(VELMORA_ASSETS_DIR) + "/audio/sound_recipes.json";
  std::string outFolder;
  bool check = false;
  app.add_option("--recipes", recipesPath, "the recipe file");
  app.add_option("--out", outFolder, "where the WAV files go (default: beside the recipes)");
  app.add_flag("--check", check, "compare with the files there instead of writing them");
  CLI11_PARSE(app, argc, argv);
  // Resolved after the parse because --recipes moves the default: with --recipes a/r.json the WAV
  // files go to a.
  if (outFolder.empty()) outFolder = std::filesystem::path(recipesPath).parent_path().string();

  try {
    const Velmora::Tools::Recipes recipes = Velmora::Tools::LoadRecipes(recipesPath);
    // Counts sounds, not faults: one that is both too long and too loud adds 1. A fault does not
    // end the loop, so one run can report several sounds.
    int problems = 0;
    size_t totalBytes = 0;
    for (const auto& sound : recipes.sounds) {
      const std::vector<float> samples = Velmora::Tools::Render(sound, recipes.sampleRate);
      const std::vector<uint8_t> bytes = engine::EncodeWav(samples, recipes.sampleRate);
      totalBytes += bytes.size();
      // Length and peak are measured on the float samples, before encoding: 11025 samples at 22050
      // Hz are 0.5 s, and a mix beyond full scale shows as a peak above 0 dBFS.
      const float seconds = static_cast<float>(samples.size()) / static_cast<float>(recipes.sampleRate);
      const float peak = Velmora::Tools::PeakDb(samples);
      std::string verdict;
      if (!sound.lengthSeconds.Contains(seconds)) verdict += " LENGTH OUT OF RANGE";
      if (!sound.peakDb.Contains(peak))
        verdict += fmt::format(" PEAK OUT OF [{}, {}]", sound.peakDb.low, sound.peakDb.high);
      const auto file = std::filesystem::path(outFolder) / (sound.name + ".wav");
      if (check) {
        if (ReadBytes(file) != bytes) verdict += " DIFFERS FROM " + file.string();
      } else {
        // A sound outside its ranges is still written; the ranges only affect the verdict and the
        // exit code. The folder must exist already, since opening the stream does not create it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) verdict += " CANNOT WRITE " + file.string();
      }
      if (!verdict.empty()) ++problems;
      fmt::print("{:<12} {:6.3f} s  peak {:6.1f} dBFS  {:8} bytes{}\n", sound.name, seconds, peak, bytes.size(),
                 verdict);
    }
    fmt::print("{} sounds, {:.2f} MB\n", recipes.sounds.size(), static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    // 1 means at least one sound had a verdict against it; 2, below, means an exception such as
    // RecipeError ended the run early.
    return problems == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    fmt::print(stderr, "sound_synth: {}\n", error.what());
    return 2;
  }
}
