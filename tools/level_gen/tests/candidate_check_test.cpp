// A seed through the whole check: its lot is drawn, loaded and linted, the orders of its cars are
// searched in child processes, and the hardest comes back with its shortest solution and figures;
// the same seed again is the same lot and is dropped before its search.
#include "tools/level_gen/candidate_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Velmora::Tools;

namespace {

// A lot with small graphs whose drawn order needs no detour. Seeds are names for lots (a daily
// level is a date), so a change to how a seed draws its lot fails here.
constexpr uint64_t kSeed = 1102;

std::vector<Candidate> Check(const std::vector<uint64_t>& seeds, CheckOptions options, int jobs) {
  options.scratch = std::filesystem::path(::testing::TempDir()) / ("candidate_check_" + std::to_string(::getpid()));
  std::set<std::string> known;
  std::vector<Candidate> answers;
  CheckCandidates(seeds, options, jobs, known, [&](Candidate& c) {
    answers.push_back(c);
    return true;
  });
  return answers;
}

TEST(CandidateCheckTest, ASeedComesBackWithTheHardestOrderOfItsCarsAndTheSameSeedAgainIsTheSameLot) {
  CheckOptions options;
  options.minDetours = 0;
  options.placements = 1;
  std::vector<Candidate> drawn = Check({kSeed}, options, 1);
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].rejected, "");
  EXPECT_EQ(drawn[0].metrics["detours"], 0);
  EXPECT_EQ(drawn[0].starts, 1);

  options.placements = 8;
  std::vector<Candidate> answers = Check({kSeed, kSeed}, options, 3);
  // Answered in the seeds' order; the copy was dropped before any search.
  ASSERT_EQ(answers.size(), 2u);
  const Candidate& best = answers[0];
  EXPECT_EQ(answers[1].rejected, "alike a level already kept");
  EXPECT_EQ(answers[1].starts, 0);
  ASSERT_EQ(best.rejected, "");
  EXPECT_EQ(best.starts, 8);
  EXPECT_GT(best.metrics["detours"].get<int>(), 0) << "no order of the lot's cars needs a detour";
  EXPECT_NE(best.placement, 0);
  EXPECT_EQ(best.solution.size(), best.metrics["minMoves"].get<size_t>());
  EXPECT_TRUE(best.metrics["proven"].get<bool>());
  EXPECT_EQ(best.stage["spaces"], drawn[0].stage["spaces"]) << "another order of the same lot";

  // One job or three, the same level; asked for more detours than its best order needs, dropped.
  std::vector<Candidate> alone = Check({kSeed}, options, 1);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].stage.dump(), best.stage.dump());
  options.minDetours = best.metrics["detours"].get<int>() + 1;
  std::vector<Candidate> tooEasy = Check({kSeed}, options, 2);
  ASSERT_EQ(tooEasy.size(), 1u);
  EXPECT_EQ(tooEasy[0].rejected, "too easy: " + best.metrics["detours"].dump() + " detours");
}

}  // namespace
