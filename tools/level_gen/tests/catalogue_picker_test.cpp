// Picking levels along the curve: the peaks are the hardest candidates and rise from ten to ten,
// each ten climbs up to its peak and the next ten starts below it, every place gets the detours and
// cars it asks for, and a pool that cannot fill a place says which.
#include "tools/level_gen/catalogue_picker.h"

#include "tools/level_gen/difficulty_curve.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Velmora::Tools;

namespace {

// Candidates of 1 to 8 detours and 4 to 6 cars, each scored a little above twice its detours, no
// two alike.
std::vector<PoolLevel> Pool(int size) {
  std::vector<PoolLevel> pool;
  for (int i = 0; i < size; ++i) {
    int detours = 1 + (i * 7) % 8;
    pool.push_back({"lot_" + std::to_string(i) + ".json", detours, 2.0 * detours + i * 0.013, 4 + i % 3});
  }
  return pool;
}

TEST(CataloguePickerTest, PeaksAreTheHardestAndEachTenClimbsToItsPeak) {
  std::vector<PoolLevel> pool = Pool(150);
  std::map<std::string, PoolLevel> byFile;
  for (const PoolLevel& p : pool) byFile[p.file] = p;
  // Levels 1..9 kept as they are; the hardest of them is harder than most of the pool.
  std::vector<double> before{1, 2, 3, 4, 5, 6, 7, 8.5, 8};
  Picked picked = PickLevels(pool, 10, 60, before);
  ASSERT_TRUE(picked.problems.empty()) << picked.problems.front();
  ASSERT_EQ(picked.files.size(), 51u);
  auto at = [&](int level) { return byFile.at(picked.files[static_cast<size_t>(level - 10)]); };
  std::set<std::string> distinct(picked.files.begin(), picked.files.end());
  EXPECT_EQ(distinct.size(), picked.files.size()) << "a candidate picked twice";
  for (int level = 10; level <= 60; ++level) {
    EXPECT_GE(at(level).detours, DetoursAsked(level)) << "level " << level;
    EXPECT_GE(at(level).cars, CarsAsked(level)) << "level " << level;
    EXPECT_GE(at(level).score, before[kFirstPuzzle - 1]) << "level " << level << " is easier than the first puzzle";
  }
  EXPECT_GT(at(10).score, 8.5) << "the first peak is no peak of levels 1..10";
  for (int peak : {20, 30, 40, 50, 60}) {
    // By a point at least: the pool has lots enough between its scores.
    EXPECT_GE(at(peak).score, at(peak - 10).score + 1.0) << "the peaks rise";
    for (int level = peak - 9; level < peak; ++level) {
      EXPECT_LT(at(level).score, at(peak).score) << "level " << level << " beats its peak";
      if (level > peak - 9) {
        EXPECT_GE(at(level).score, at(level - 1).score) << "level " << level << " within its ten";
      }
    }
    EXPECT_LT(at(peak - 9).score, at(peak - 10).score) << "level " << peak - 9 << " starts below the peak before";
    if (peak > 20) {
      EXPECT_GT(at(peak - 5).score, at(peak - 15).score) << "the ten up to " << peak << " rises above the one before";
    }
  }
}

// Many lots of one kind score alike: a half of a ten taking the easiest each time would be flat.
// Each detour count here has a cluster of eight at one score and a spread of eight above it.
TEST(CataloguePickerTest, AHalfSpreadsOverItsCandidatesInsteadOfAFlatRun) {
  std::vector<PoolLevel> pool;
  for (int detours = 1; detours <= 8; ++detours)
    for (int i = 0; i < 16; ++i) {
      double score = 2.0 * detours + 9 + (i < 8 ? 0 : 0.25 * (i - 7));
      pool.push_back({fmt::format("lot_{}_{}.json", detours, i), detours, score, 5});
    }
  for (int i = 0; i < 6; ++i) pool.push_back({fmt::format("peak_{}.json", i), 8, 30.0 + i, 5});
  std::map<std::string, double> scoreOf;
  for (const PoolLevel& p : pool) scoreOf[p.file] = p.score;
  Picked picked = PickLevels(pool, 10, 60, {1, 2, 3, 4, 12.5, 6, 7, 8, 9});
  ASSERT_TRUE(picked.problems.empty()) << picked.problems.front();
  auto at = [&](int level) { return scoreOf.at(picked.files[static_cast<size_t>(level - 10)]); };
  for (int ten = 11; ten <= 51; ten += 10)
    for (auto [from, to] : {std::pair{ten, ten + 4}, std::pair{ten + 5, ten + 8}}) {
      int flat = 0;
      for (int level = from + 1; level <= to; ++level) {
        EXPECT_GE(at(level), at(level - 1)) << "level " << level;
        flat += at(level) == at(level - 1);
      }
      EXPECT_LE(flat, 1) << "levels " << from << ".." << to << " from " << at(from) << " to " << at(to);
      EXPECT_GE(at(to) - at(from), 0.5) << "levels " << from << ".." << to;
    }
}

TEST(CataloguePickerTest, APoolThatCannotFillAPlaceNamesIt) {
  // Detours enough for every place of the ten but its peak.
  std::vector<PoolLevel> easy;
  for (int i = 0; i < 40; ++i) easy.push_back({"easy_" + std::to_string(i), DetoursAsked(19), 3.0 + i * 0.1, 6});
  Picked picked = PickLevels(easy, 11, 20);
  ASSERT_EQ(picked.problems.size(), 1u);
  EXPECT_NE(picked.problems[0].find("level 20:"), std::string::npos) << picked.problems[0];

  // Detours enough, but too few cars for a place from the middle on.
  std::vector<PoolLevel> small;
  for (int i = 0; i < 40; ++i) small.push_back({"small_" + std::to_string(i), 5, 10.0 + i * 0.1, 4});
  picked = PickLevels(small, 51, 55);
  ASSERT_FALSE(picked.problems.empty());
  EXPECT_NE(picked.problems[0].find("cars"), std::string::npos) << picked.problems[0];

  easy.push_back({"hard", DetoursAsked(10), 4.0, 6});
  picked = PickLevels(easy, 10, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_EQ(picked.problems.size(), 1u) << "a two-detour level easier than level 9 cannot be the peak of 1..10";
  EXPECT_NE(picked.problems[0].find("level 10:"), std::string::npos) << picked.problems[0];
}

}  // namespace
