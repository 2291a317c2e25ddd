// The catalogue's difficulty curve: what each level's place asks of it. The first levels teach;
// after them the levels climb in tens, each ten ending in a peak that is the hardest of its ten,
// and the next ten starting easier again (a sawtooth).
#pragma once

namespace Velmora::Tools {

constexpr int kTeachingLevels = 4;  // the tutorial's own levels, kept as they are

inline bool IsPeak(int level) { return level % 10 == 0; }

// The fewest detours (cars parked elsewhere for a while) a level at this place must need. After
// the lessons every level needs one, and a peak two: the rest of a level's difficulty (how easily
// it is ruined, how it beats the instinct to park cars at home at once) is in its score, which
// the peaks lead.
inline int DetoursAsked(int level) {
  if (level <= kTeachingLevels) return 0;
  if (level < 10) return level == 5 ? 1 : 2;  // the hand-made lessons
  return IsPeak(level) ? 2 : 1;
}

}  // namespace Velmora::Tools
