/*
 * Turns recipe JSON into checked layers, and layers into mixed float samples. Parsing fills in
 * defaults and throws RecipeError on the first bad field, so rendering relies on positive pitches,
 * steps and sound lengths without testing them again. Render expands each layer into timed notes
 * with NotesOf, has RenderNote make each one from its own start, and adds the results into one
 * buffer. Nothing is carried from one note to the next: phase, noise and filter state start
 * afresh, so a note does not depend on what was rendered before it.
 */
#include "tools/sound_synth/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace Velmora::Tools {
namespace {

using nlohmann::json;
constexpr double kTwoPi = 2 * std::numbers::pi;

// --- parsing ---------------------------------------------------------------------------------

struct Where {
  // Name of the sound being parsed, handed down so that the helpers can put it in their errors.
  std::string sound;
  std::string Say(const std::string& field, const std::string& what) const {
    return "sound '" + sound + "', " + field + ": " + what;
  }
};

// Only an absent key takes the fallback; a key that is present with null or a string throws.
// Limits on the value are left to the caller.
float Number(const json& j, const char* key, float fallback, const Where& w) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw RecipeError(w.Say(key, "expected a number"));
  double v = j[key].get<double>();
  if (!std::isfinite(v)) throw RecipeError(w.Say(key, "expected a finite number"));
  return static_cast<float>(v);
}

// A plain number fills both ends, so 800 becomes {800, 800}, a glide that stays where it is.
std::pair<float, float> Pair(const json& j, const char* key, std::pair<float, float> fallback, const Where& w) {
  if (!j.contains(key)) return fallback;
  const json& v = j[key];
  if (v.is_number()) return {v.get<float>(), v.get<float>()};
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw RecipeError(w.Say(key, "expected a number or [from, to]"));
  return {v[0].get<float>(), v[1].get<float>()};
}

Wave ParseWave(const std::string& name, const Where& w) {
  static const std::map<std::string, Wave> kWaves{{"sine", Wave::Sine},
                                                  {"triangle", Wave::Triangle},
                                                  {"square", Wave::Square},
                                                  {"saw", Wave::Saw},
                                                  {"noise", Wave::Noise}};
  auto it = kWaves.find(name);
  if (it == kWaves.end()) throw RecipeError(w.Say("wave", "unknown wave '" + name + "'"));
  return it->second;
}

Layer ParseLayer(const json& j, const Where& w) {
  if (!j.is_object()) throw RecipeError(w.Say("layers", "each layer is an object"));
  Layer l;
  if (j.contains("wave")) {
    if (!j["wave"].is_string()) throw RecipeError(w.Say("wave", "expected a name"));
    l.wave = ParseWave(j["wave"].get<std::string>(), w);
  }
  l.gain = Number(j, "gain", 1, w);
  l.start = Number(j, "start", 0, w);
  l.duration = Number(j, "duration", 0, w);
  if (j.contains("note")) {
    if (!j["note"].is_string()) throw RecipeError(w.Say("note", "expected a note name"));
    float f = NoteFrequency(j["note"].get<std::string>());
    l.frequency = {f, f};
  }
  // The note's pitch is passed as the fallback, so an explicit "frequency" wins when a layer has
  // both.
  l.frequency = Pair(j, "frequency", l.frequency, w);
  // RenderNote divides by the first frequency and raises the ratio of the two to a power, so
  // neither may be zero or negative.
  if (l.frequency.first <= 0 || l.frequency.second <= 0) throw RecipeError(w.Say("frequency", "must be above 0"));
  if (j.contains("partials")) {
    // The list replaces the default {1, 1}: a layer that wants the fundamental as well must list
    // it.
    l.partials.clear();
    for (const json& p : j["partials"]) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        throw RecipeError(w.Say("partials", "each is [multiple, level]"));
      l.partials.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
  }
  l.envelope.attack = Number(j, "attack", l.envelope.attack, w);
  l.envelope.decay = Number(j, "decay", 0, w);
  l.envelope.sustain = Number(j, "sustain", 0, w);
  l.envelope.release = Number(j, "release", l.envelope.release, w);
  l.tremoloRate = Number(j, "tremoloRate", 0, w);
  l.tremoloDepth = Number(j, "tremoloDepth", 0, w);
  l.vibratoRate = Number(j, "vibratoRate", 0, w);
  l.vibratoDepth = Number(j, "vibratoDepth", 0, w);
  l.cutoff = Pair(j, "cutoff", {0, 0}, w);
  l.seed = static_cast<uint32_t>(Number(j, "seed", 1, w));
  // Seeds 0 and 1 therefore give the same noise.
  if (l.seed == 0) l.seed = 1;
  if (j.contains("notes")) {
    if (!j["notes"].is_string()) throw RecipeError(w.Say("notes", "expected a string of steps"));
    l.notes = j["notes"].get<std::string>();
    // A sequence takes its timing from the step alone, so "duration" is required, and used, only
    // for a single note.
    l.step = Number(j, "step", 0, w);
    if (l.step <= 0) throw RecipeError(w.Say("step", "a sequence needs a step above 0 seconds"));
  } else if (l.duration <= 0) {
    throw RecipeError(w.Say("duration", "a single note needs a duration above 0 seconds"));
  }
  return l;
}

Range ParseRange(const json& j, const char* key, const Where& w) {
  auto [low, high] = Pair(j, key, {0, 0}, w);
  // The range is mandatory: the {0, 0} fallback never gets out, as a missing key throws here. A
  // single number gives low equal to high, which allows exactly that value.
  if (!j.contains(key) || low > high) throw RecipeError(w.Say(key, "expected the allowed [low, high]"));
  return {low, high};
}

// --- waves -----------------------------------------------------------------------------------

// Smooths the jump of a square or saw over one sample, so high notes do not alias into hiss.
double PolyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  // t and dt are in periods, dt being the advance per sample. With dt 0.1, the correction is -1 at
  // t 0 and -0.25 at t 0.05; on the other side of the jump, t 0.95 gives +0.25. Beyond one sample
  // from the jump it is 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// The phase is in periods and may exceed 1, as it does for partials; only its fraction counts.
// Noise is 0 here because RenderNote draws it from XorShift instead.
double WaveAt(Wave wave, double phase, double dt) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return 4 * std::fabs(p - 0.5) - 1;
    case Wave::Square:
      // The wave rises at 0 and falls at 0.5, so the second correction is shifted by half a period
      // and subtracted. At p 0 the sum is 1 - 1 = 0, the middle of the jump.
      return (p < 0.5 ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(std::fmod(p + 0.5, 1.0), dt);
    case Wave::Saw:
      return 2 * p - 1 - PolyBlep(p, dt);
    case Wave::Noise:
      return 0;
  }
  return 0;
}

// Advances the caller's state in place and returns it. A nonzero state never reaches 0, while a
// zero state would stay 0.
uint32_t XorShift(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

struct Note {
  float start, duration;
  std::pair<float, float> frequency;
};

// With start 0 and step 0.25, "C4 - . E4" gives C4 at 0 s for 0.5 s and E4 at 0.75 s for 0.25 s.
// The notes of a chord share start and length.
std::vector<Note> NotesOf(const Layer& l) {
  if (l.notes.empty()) return {{l.start, l.duration, l.frequency}};
  std::vector<std::string> tokens;
  std::istringstream in(l.notes);
  for (std::string t; in >> t;) tokens.push_back(t);
  std::vector<Note> notes;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // A "-" was already counted in the length of the note it holds; one with no note before it, or
    // after a rest, is silent.
    if (tokens[i] == "-" || tokens[i] == ".") continue;
    size_t held = 1;
    while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
    std::istringstream chord(tokens[i]);
    for (std::string name; std::getline(chord, name, '+');) {
      float f = NoteFrequency(name);
      notes.push_back({l.start + static_cast<float>(i) * l.step, static_cast<float>(held) * l.step, {f, f}});
    }
  }
  return notes;
}

// At the end of the attack the decay formula gives exactly 1, so the two join without a step. With
// no attack, decay 0.1 and sustain 0.2, the level at 0.1 s is 0.2 + 0.8 / e, about 0.49. Release
// multiplies that level, so it also works when it overlaps the attack or decay of a short note.
float Envelope(const Envelope& e, double t, double duration) {
  double level = 1;
  if (e.attack > 0 && t < e.attack)
    level = t / e.attack;
  else if (e.decay > 0)
    level = e.sustain + (1 - e.sustain) * std::exp(-(t - e.attack) / e.decay);
  if (e.release > 0) level *= std::clamp((duration - t) / e.release, 0.0, 1.0);
  return static_cast<float>(level);
}

// One note of a layer, filtered, as samples from its start.
std::vector<float> RenderNote(const Layer& l, const Note& n, int rate, bool filterRound) {
  const size_t count = static_cast<size_t>(std::lround(n.duration * static_cast<float>(rate)));
  std::vector<float> out(count);
  double phase = 0;
  // Seeded from the layer alone, so each note of a noise sequence starts with the same random
  // values.
  uint32_t noise = l.seed * 2654435761u + 1;
  // The glide is geometric, equal musical intervals in equal times: from 200 to 800 Hz the halfway
  // pitch is 400, not 500.
  const double ratio = static_cast<double>(n.frequency.second) / n.frequency.first;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = n.duration > 0 ? t / n.duration : 0;
    double f = n.frequency.first * std::pow(ratio, u);
    if (l.vibratoDepth > 0) f *= 1 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
    double v = 0;
    if (l.wave == Wave::Noise) {
      // Maps the 32-bit value to -1 up to just below 1.
      v = static_cast<double>(XorShift(noise)) / 2147483648.0 - 1.0;
    } else {
      for (auto [multiple, level] : l.partials) v += level * WaveAt(l.wave, phase * multiple, f * multiple / rate);
    }
    // The phase is summed step by step instead of computed as f * t, which would make the wave
    // jump whenever a glide or vibrato changes f.
    phase += f / rate;
    phase -= std::floor(phase);
    // Tremolo only lowers the level: a depth of 0.4 swings it between 0.6 and 1.
    double tremolo = l.tremoloDepth > 0 ? 1 - l.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * l.tremoloRate * t)) : 1;
    out[i] = static_cast<float>(v * tremolo * Envelope(l.envelope, t, n.duration));
  }
  if (l.cutoff.first > 0) {
    // A looping note that fills the loop filters round it: the first pass only sets the state.
    float state = 0;
    for (int pass = filterRound ? 0 : 1; pass < 2; ++pass) {
      for (size_t i = 0; i < count; ++i) {
        // Divided by count - 1 so that the last sample reaches the second cutoff exactly; a single
        // sample would divide by zero and uses 0.
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
        const double cutoff = l.cutoff.first * std::pow(static_cast<double>(l.cutoff.second) / l.cutoff.first, u);
        // The share of the gap to the input closed per sample: a 1000 Hz cutoff at a rate of 22050
        // gives about 0.25. A higher cutoff brings it nearer 1, which lets more through.
        const float a = static_cast<float>(1 - std::exp(-kTwoPi * cutoff / rate));
        state += a * (out[i] - state);
        if (pass == 1) out[i] = state;
      }
    }
  }
  return out;
}

}  // namespace

// C5 is (5 - 4) * 12 + 0 - 9 = 3 semitones above A4, about 523.25 Hz. Octaves change at C, and an
// accidental may cross that border: Cb4 comes out as B3.
float NoteFrequency(const std::string& name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw RecipeError("'" + name + "' is not a note");
  int semitone = kSemitone[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#')
    ++semitone, ++at;
  else if (name[at] == 'b')
    --semitone, ++at;
  // Exactly one octave digit must end the name. The length is tested first, so "A#" is refused
  // before a digit is looked for.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') throw RecipeError("'" + name + "' is not a note");
  const int octave = name[at] - '0';
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return static_cast<float>(440.0 * std::pow(2.0, fromA4 / 12.0));
}

Recipes ParseRecipes(const json& doc) {
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object())
    throw RecipeError("the recipes need an object 'sounds'");
  Recipes r;
  if (doc.contains("sampleRate")) {
    if (!doc["sampleRate"].is_number_integer()) throw RecipeError("'sampleRate' is a whole number");
    r.sampleRate = doc["sampleRate"].get<int>();
    if (r.sampleRate < 8000 || r.sampleRate > 96000) throw RecipeError("'sampleRate' is out of range");
  }
  // The json type keeps object keys sorted, so the sounds come out in name order, not in the order
  // of the file.
  for (const auto& [name, j] : doc["sounds"].items()) {
    Where w{name};
    if (!j.is_object()) throw RecipeError(w.Say("recipe", "expected an object"));
    SoundRecipe s;
    s.name = name;
    s.seconds = Number(j, "seconds", 0, w);
    if (s.seconds <= 0 || s.seconds > 60) throw RecipeError(w.Say("seconds", "expected 0 to 60 seconds"));
    if (j.contains("loop")) {
      if (!j["loop"].is_boolean()) throw RecipeError(w.Say("loop", "expected true or false"));
      s.loop = j["loop"].get<bool>();
    }
    s.gain = Number(j, "gain", 1, w);
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
      throw RecipeError(w.Say("layers", "expected a list of layers"));
    try {
      for (const json& layer : j["layers"]) s.layers.push_back(ParseLayer(layer, w));
      // The notes are thrown away; expanding them here makes a bad name in a sequence fail at load
      // time instead of in Render.
      for (const Layer& layer : s.layers) NotesOf(layer);
    } catch (const RecipeError& e) {
      // Errors that already name their sound pass unchanged. Those of NoteFrequency know only the
      // note, so the sound is added.
      if (std::string(e.what()).rfind("sound '", 0) == 0) throw;
      throw RecipeError(w.Say("notes", e.what()));
    }
    s.lengthSeconds = ParseRange(j, "lengthSeconds", w);
    s.peakDb = ParseRange(j, "peakDb", w);
    r.sounds.push_back(std::move(s));
  }
  return r;
}

// JSON errors and recipe errors both leave as RecipeError with the path in front, so callers have
// one type to catch.
Recipes LoadRecipes(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw RecipeError("'" + path + "': cannot open the recipes");
  try {
    return ParseRecipes(json::parse(in));
  } catch (const json::exception& e) {
    throw RecipeError("'" + path + "': " + e.what());
  } catch (const RecipeError& e) {
    throw RecipeError("'" + path + "': " + e.what());
  }
}

std::vector<float> Render(const SoundRecipe& recipe, int rate) {
  const size_t total = static_cast<size_t>(std::lround(recipe.seconds * static_cast<float>(rate)));
  std::vector<float> out(total, 0.0f);
  for (const Layer& layer : recipe.layers) {
    for (const Note& note : NotesOf(layer)) {
      const auto first = static_cast<size_t>(std::lround(note.start * static_cast<float>(rate)));
      // Only a note at least as long as the loop has its filter primed by an extra pass; shorter
      // ones start from a silent filter.
      const bool fillsLoop = recipe.loop && note.duration >= recipe.seconds;
      std::vector<float> samples = RenderNote(layer, note, rate, fillsLoop);
      for (size_t i = 0; i < samples.size(); ++i) {
        size_t at = first + i;
        if (at >= total) {
          if (!recipe.loop) break;
          // With a total of 22050, a note starting at 22000 puts its sample 100 at 50. The
          // remainder also handles a tail longer than the whole loop.
          at %= total;
        }
        // Layers are summed without clipping, so the mix can pass 1; the gains in the recipe have
        // to keep it down.
        out[at] += samples[i] * layer.gain * recipe.gain;
      }
    }
  }
  if (!recipe.loop) {
    // The last few milliseconds fade, so a sound cut by its length ends without a click.
    const size_t fade = std::min(total, static_cast<size_t>(rate / 200));
    for (size_t i = 0; i < fade; ++i) out[total - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return out;
}

// A peak of 1 is 0 dB and 0.5 is about -6. Silence, or an empty buffer, gives -200 because the
// logarithm of 0 is not finite.
float PeakDb(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak > 0 ? 20.0f * std::log10(peak) : -200.0f;
}

}  // namespace Velmora::Tools
