// A seed through the whole check: its lot is drawn, loaded, linted and searched in a child
// process, and comes back with its shortest solution and figures; the same seed again is the same
// lot and is dropped before its search.
#include "tools/level_gen/candidate_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Velmora::Tools;

namespace {

// A lot with a small graph (no detour: the generator drops it unless asked for none). Seeds are
// names for lots (a daily level is a date), so a change to how a seed draws its lot fails here.
constexpr uint64_t kSeed = 1102;

TEST(CandidateCheckTest, ASeedComesBackWithItsFiguresAndTheSameSeedAgainIsTheSameLot) {
  CheckOptions options;
  options.minDetours = 0;
  options.scratch = std::filesystem::path(::testing::TempDir()) / ("candidate_check_" + std::to_string(::getpid()));
  std::set<std::string> known;
  std::vector<Candidate> answers;
  CheckCandidates({kSeed, kSeed}, options, 1, known, [&](Candidate& c) {
    answers.push_back(c);
    return true;
  });
  // The copy is dropped at once, before the first copy's search has ended.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].rejected, "alike a level already kept");
  const Candidate& first = answers[1];
  ASSERT_EQ(first.rejected, "");
  EXPECT_EQ(first.metrics["detours"], 0);
  EXPECT_EQ(first.solution.size(), first.metrics["minMoves"].get<size_t>());
  EXPECT_GE(first.solution.size(), 3u);
  EXPECT_TRUE(first.metrics["proven"].get<bool>());
  EXPECT_EQ(answers[0].stage.dump(), first.stage.dump());
  EXPECT_EQ(known.size(), 1u);

  // Asked for a detour, the same lot is dropped as too easy.
  options.minDetours = 1;
  std::set<std::string> none;
  CheckCandidates({kSeed}, options, 1, none, [&](Candidate& c) {
    EXPECT_EQ(c.rejected, "too easy: 0 detours");
    return true;
  });
}

}  // namespace
