// The catalogue's difficulty curve: what each level's place asks of it. The first levels teach;
// after them the levels climb in tens, each ten ending in a peak that is the hardest of its ten,
// and the next ten starting easier again (a sawtooth), while the detours asked rise slowly.
#pragma once

namespace Velmora::Tools {

constexpr int kTeachingLevels = 4;  // the tutorial's own levels, kept as they are

inline bool IsPeak(int level) { return level % 10 == 0; }

// The fewest detours (cars parked elsewhere for a while) a level at this place must need.
inline int DetoursAsked(int level) {
  if (level <= kTeachingLevels) return 0;
  if (level < 10) return level == 5 ? 1 : 2;  // the hand-made lessons
  if (IsPeak(level)) return 3;
  int ten = (level - 1) / 10;    // 1 for 11..19, 2 for 21..29, ...
  int place = (level - 1) % 10;  // 0 for the first of a ten
  if (ten == 1) return place < 5 ? 1 : 2;
  return 2;
}

}  // namespace Velmora::Tools
