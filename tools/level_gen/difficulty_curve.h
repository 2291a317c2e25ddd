// The catalogue's difficulty curve: what each level's place asks of it. The first levels teach;
// after them the levels climb in tens, each ten ending in a peak that is the hardest of its ten,
// and the next ten starting easier again (a sawtooth). From ten to ten the places ask more: more
// detours (cars parked elsewhere for a while), a detour more in the second half of a ten, and
// from the third ten on at least five cars.
#pragma once

#include <algorithm>
#include <array>

namespace Velmora::Tools {

constexpr int kTeachingLevels = 4;  // the tutorial's own levels, kept as they are
// The first real puzzle (the first lesson with a detour): no level after the lessons is easier.
constexpr int kFirstPuzzle = 5;

inline bool IsPeak(int level) { return level % 10 == 0; }

// The ten a level belongs to: levels 1..10 are the first (0), 11..20 the second, and so on; a peak
// ends its ten.
inline int TenOf(int level) { return (level - 1) / 10; }

// The fewest detours a level at this place must need. The rest of a level's difficulty (how
// easily it is ruined, how it beats the instinct to park cars at home at once) is in its score,
// which the peaks lead. Beyond the last ten the last ten's asks hold.
inline int DetoursAsked(int level) {
  if (level <= kTeachingLevels) return 0;
  if (level < 10) return level == 5 ? 1 : 2;  // the hand-made lessons
  //                                 1..10  ..20  ..30  ..40  ..50  ..60
  constexpr std::array<int, 6> peak{3, 4, 5, 6, 7, 8};
  constexpr std::array<int, 6> early{0, 1, 2, 3, 4, 5};  // the first half of a ten
  constexpr std::array<int, 6> late{0, 2, 3, 4, 5, 6};   // its second half, up to the peak
  size_t ten = static_cast<size_t>(std::min(TenOf(level), 5));
  if (IsPeak(level)) return peak[ten];
  return (level - 1) % 10 < 5 ? early[ten] : late[ten];
}

// The fewest cars a level at this place must have: lots of any size while the detours are new
// (the hand-made lessons have two to six cars), five or more from level 21 on. The later tens ask
// more detours rather than more cars: a six-car lot's graph is ten times a five-car one's, too
// large to prove for every catalogue check, and seldom needs more detours.
inline int CarsAsked(int level) { return level > 20 ? 5 : 0; }

}  // namespace Velmora::Tools
