// The game's sound synthesiser: every effect and the music are made here from a recipe of
// layers (tones, sweeps, noise, note sequences under one envelope), so the sounds are ours and
// the same recipe gives the same samples, to the bit, on every build.
//
// A layer sounds one or more notes. Each note has a wave (sine, triangle, square, saw, noise),
// a pitch that may glide from one frequency to another, partials (multiples of the pitch with
// their own level), an envelope (linear attack, exponential decay towards a sustain level, linear
// release at the end), optional tremolo and vibrato, and a one-pole low-pass whose cutoff may
// glide as well. A looping sound wraps every tail past its end round to its start, and filters
// round the loop, so it repeats without a seam.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Tools {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Envelope {
  float attack = 0.002f;   // seconds up to full level
  float decay = 0;         // seconds per e-fold towards sustain; 0 holds full level
  float sustain = 0;       // the level the decay settles at
  float release = 0.005f;  // seconds down to silence at the note's end
};

struct Layer {
  Wave wave = Wave::Sine;
  float gain = 1;
  float start = 0;                                        // seconds; a sequence's notes start from here
  float duration = 0;                                     // seconds of a single note
  std::pair<float, float> frequency{440, 440};            // Hz, from the note's start to its end
  std::vector<std::pair<float, float>> partials{{1, 1}};  // (multiple of the pitch, level)
  Envelope envelope;
  float tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
  float vibratoRate = 0, vibratoDepth = 0;  // Hz, fraction of the pitch
  std::pair<float, float> cutoff{0, 0};     // Hz of the low-pass, 0 for none
  uint32_t seed = 1;                        // of the noise
  // A sequence: one token a step of `step` seconds: a note ("C5", "F#4", chords "C4+E4+G4"),
  // "-" holding the one before, "." a rest.
  std::string notes;
  float step = 0;
};

struct Range {
  float low = 0, high = 0;
  bool Contains(float v) const { return v >= low && v <= high; }
};

struct SoundRecipe {
  std::string name;
  float seconds = 0;
  bool loop = false;
  float gain = 1;
  std::vector<Layer> layers;
  // What the finished sound must be: its length and its peak level in dBFS.
  Range lengthSeconds, peakDb;
};

struct Recipes {
  int sampleRate = 22050;
  std::vector<SoundRecipe> sounds;
};

class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the recipe file's JSON; throws RecipeError saying which sound and field is wrong.
Recipes ParseRecipes(const nlohmann::json& document);
Recipes LoadRecipes(const std::string& path);

// Frequency of a note name ("A4" is 440 Hz, "C#5", "Bb3"); throws RecipeError.
float NoteFrequency(const std::string& name);

std::vector<float> Render(const SoundRecipe& recipe, int sampleRate);

float PeakDb(const std::vector<float>& samples);

}  // namespace Velmora::Tools
