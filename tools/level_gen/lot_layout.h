// Seeded lots for the level generator: a lot is put together from layout pieces (bay columns one
// to three deep, rows of bays side by side, open lanes, planter blocks, bays along a side) under a
// top wall, fed by roads (from below, from a side, over the loop), with cars queued in a seeded
// order and some of them parked already (blockers, swapped pairs, cars in the wrong space). The
// same seed always gives the same stage file, so a level can be named by its seed alone.
#pragma once

#include "game/puzzle/stage_description.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Velmora::Tools {

// A small deterministic generator (splitmix64): the same numbers on every platform and library,
// which the standard distributions do not promise.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : _state(seed) {}
  uint64_t Next();
  int Below(int n);  // 0 .. n-1
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t _state;
};

struct LayoutLimits {
  int minCars = 4;
  int maxCars = 5;  // the solver proves five-car lots in seconds; six take minutes
  // Lots drawn to trap more: deep columns more often, the loop road more often, more cars parked
  // and those standing in the front bays of deep columns, in front of bays still to be filled.
  // Without it a seed draws exactly the lot it always drew.
  bool trapping = false;
};

// One try at a lot from the generator's next numbers: its stage file (no solution or figures yet),
// with an "info" line naming the seed and what the lot was made of. Empty when the pieces drawn
// do not make a lot within the limits; the caller draws again from the same generator, so a seed
// still names one lot.
nlohmann::ordered_json MakeLayout(SeededRandom& random, uint64_t seed, const LayoutLimits& limits = {});

// What makes two levels the same puzzle: the lot's geometry and which car stands or queues where,
// told apart by the car's home space rather than by its number, and the same for a lot and its
// mirror image. Two stages with equal signatures differ only by their numbering or by left and right.
std::string PuzzleSignature(const Main::StageDescription& stage);

// The daily seed: the date read as the number yyyymmdd.
uint64_t SeedOfDate(int year, int month, int day);

}  // namespace Velmora::Tools
