// The authored levels' recorded solutions (shortest ones, found by level_check's exhaustive
// search) and the mistakes each level is built around. Shared by the level tests, the headless
// play-through of the game and the benchmarks.
#pragma once

#include <vector>

namespace Velmora::Main::testing {

struct Move {
  const char* car;
  const char* space;
};

struct LevelCase {
  const char* file;
  std::vector<Move> solution;
  // Moves played from the start whose last one the layout must refuse (empty: nothing to show).
  std::vector<Move> refused;
};

const LevelCase kLevels[] = {
    {"level_01.json", {{"A1", "A1"}, {"B1", "B1"}}, {}},
    {"level_02.json", {{"B1", "B1"}, {"A1", "A1"}}, {{"A1", "A1"}}},
    {"level_03.json", {{"A1", "A1"}, {"B1", "B1"}, {"C1", "C1"}, {"D1", "D1"}}, {}},
    {"level_04.json", {{"B1", "B1"}, {"B2", "B2"}, {"C1", "C1"}}, {{"B2", "B2"}, {"B1", "B1"}}},
    {"level_05.json",
     {{"E2", "A1"}, {"E1", "E1"}, {"E2", "E2"}, {"A1", "A1"}, {"A2", "A2"}},
     {{"E2", "E2"}, {"E1", "E1"}}},
    {"level_06.json",
     {{"B2", "C1"}, {"B1", "B1"}, {"B2", "B2"}, {"A2", "C1"}, {"A1", "A1"}, {"A2", "A2"}, {"C1", "C1"}},
     {{"B2", "B2"}, {"B1", "B1"}}},
    {"level_07.json",
     {{"A1", "A1"}, {"E2", "C2"}, {"E1", "E1"}, {"E2", "E2"}, {"C2", "C2"}, {"C1", "C1"}},
     {{"E1", "E1"}}},
    {"level_08.json",
     {{"C2", "B1"}, {"B2", "A1"}, {"C1", "C1"}, {"C2", "C2"}, {"B1", "B1"}, {"B2", "B2"}, {"A1", "A1"}},
     {{"C2", "C2"}, {"B2", "A1"}, {"C1", "C1"}}},
    {"level_09.json",
     {{"C2", "B2"}, {"A2", "C1"}, {"B1", "B1"}, {"A1", "A1"}, {"A2", "A2"}, {"C1", "C1"}, {"C2", "C2"}, {"B2", "B2"}},
     {{"A1", "A1"}}},
    {"level_10.json",
     {{"C2", "E1"}, {"B1", "B1"}, {"B2", "B2"}, {"C1", "C1"}, {"C2", "C2"}, {"E2", "E1"}, {"A1", "A1"}, {"E2", "E2"},
      {"E1", "E1"}},
     {{"C2", "C2"}, {"B1", "B1"}, {"B2", "B2"}, {"C1", "C1"}}},
};

}  // namespace Velmora::Main::testing
