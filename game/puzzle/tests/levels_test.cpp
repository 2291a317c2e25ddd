// The authored levels, played through the real loader, roads, navigation and car mover: the
// catalogue loads, every level is completed by its recorded moves, the moves a level is built
// to forbid are refused, and the two teaching levels lead the player target by target.
#include "game/puzzle/tests/puzzle_fixture.h"
#include "game/puzzle/tests/level_solutions.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/tutorial.h"

#include <algorithm>
#include <iterator>
#include <set>

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

ParkingNo Number(const std::string& name) {
  auto number = ParseParkingNo(name);
  if (!number) throw std::invalid_argument("not a parking number: " + name);
  return *number;
}

std::filesystem::path LevelFile(const std::string& name) { return engine::AssetsFolder() / "levels" / name; }

class LevelTest : public PuzzleFixture {
 protected:
  // Until nothing on the lot has moved for two frames: queues moved up, drives ended.
  bool WaitUntilStill(int maxFrames = 600) {
    auto positions = [&] {
      std::vector<engine::Vec3> all;
      for (CarCore* car : world.FindObjectsOfType<CarCore>()) all.push_back(car->Position());
      return all;
    };
    auto before = positions();
    int still = 0;
    for (int i = 0; i < maxFrames; ++i) {
      runner.RunFrames(1);
      auto now = positions();
      still = now == before ? still + 1 : 0;
      if (still >= 2) return true;
      before = std::move(now);
    }
    return false;
  }

  // Waits for the car to be tappable, sends it as a tap on the space does, and waits until the
  // drive is over and the lot is still. Returns whether the drive was refused.
  bool Play(const Move& move) {
    CarCore& car = Car(Number(move.car));
    EXPECT_TRUE(runner.RunUntil([&] { return car.IsInParking() && !car.IsMoving(); }, 600))
        << move.car << " never reached the parking area";
    int refusals = 0;
    engine::Disposable watch = car.OnMissTake().Subscribe([&](const engine::Unit&) { ++refusals; });
    Send(car, Space(Number(move.space)));
    EXPECT_TRUE(WaitUntilParked(car)) << move.car << " still drives";
    EXPECT_TRUE(WaitUntilStill());
    watch.Dispose();
    return refusals > 0;
  }
};

class LevelSolutionTest : public LevelTest, public ::testing::WithParamInterface<LevelCase> {};
class LevelRefusalTest : public LevelSolutionTest {};

std::vector<LevelCase> LevelsWithRefusals() {
  std::vector<LevelCase> levels;
  std::copy_if(Levels().begin(), Levels().end(), std::back_inserter(levels),
               [](const LevelCase& c) { return !c.refused.empty(); });
  return levels;
}

std::string LevelName(const ::testing::TestParamInfo<LevelCase>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

TEST_F(LevelTest, TheCatalogueLoadsEveryLevelInOrder) {
  Velmora::LevelMaster master = Velmora::LevelMaster::Load();
  ASSERT_EQ(master.LevelMax(), static_cast<int>(Levels().size()));
  EXPECT_GT(master.LoopStartLevel(), 2) << "the teaching levels are not played again after the last level";
  for (int level = 1; level <= master.LevelMax(); ++level)
    EXPECT_EQ(master.Get(level).Stage().name + ".json", Levels()[level - 1].file);
}

TEST_P(LevelSolutionTest, TheRecordedMovesCompleteTheLevel) {
  const LevelCase& c = GetParam();
  Stage& stage = Load(LevelFile(c.file));
  for (size_t i = 0; i < c.solution.size(); ++i) {
    const Move& move = c.solution[i];
    EXPECT_FALSE(stage.IsCompleted()) << "complete before move " << i + 1;
    EXPECT_FALSE(Play(move)) << "move " << i + 1 << ", " << move.car << " to " << move.space << ", was refused";
    CarCore& car = Car(Number(move.car));
    EXPECT_LT(glm::distance(car.Position(), Space(Number(move.space)).CenterPosition()), 0.05f);
    EXPECT_EQ(car.GoalAchieved(), std::string(move.car) == move.space);
  }
  runner.RunFrames(1);
  EXPECT_TRUE(stage.IsCompleted());
}

TEST_P(LevelRefusalTest, TheMoveTheLayoutForbidsIsRefused) {
  const LevelCase& c = GetParam();
  Load(LevelFile(c.file));
  for (size_t i = 0; i + 1 < c.refused.size(); ++i)
    ASSERT_FALSE(Play(c.refused[i])) << "the lead-up move " << c.refused[i].car << " to " << c.refused[i].space;
  const Move& last = c.refused.back();
  CarCore& car = Car(Number(last.car));
  ASSERT_TRUE(runner.RunUntil([&] { return car.IsInParking() && !car.IsMoving(); }, 600));
  engine::Vec3 before = car.Position();
  EXPECT_TRUE(Play(last)) << last.car << " reached " << last.space;
  EXPECT_EQ(car.Position(), before);
  EXPECT_FALSE(car.GoalAchieved());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSolutionTest, ::testing::ValuesIn(Levels()), LevelName);
INSTANTIATE_TEST_SUITE_P(Levels, LevelRefusalTest, ::testing::ValuesIn(LevelsWithRefusals()), LevelName);

// The teaching levels: everything locked but the current target, the hand over it, target by
// target as the player taps (a car tap selects the car; a space tap selects the space and sends
// the selected car there), and everything unlocked once the last target has been tapped.
class TeachingLevelTest : public LevelTest, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<ISelectable*> Tappables() {
    std::vector<ISelectable*> all;
    for (CarCore* car : world.FindObjectsOfType<CarCore>()) all.push_back(car);
    for (ParkingSpace* space : world.FindObjectsOfType<ParkingSpace>()) all.push_back(space);
    return all;
  }

  void ExpectOnlyUnlocked(const std::set<ISelectable*>& open, const std::string& when) {
    for (ISelectable* s : Tappables())
      EXPECT_EQ(s->IsLocked(), !open.count(s)) << when << ": a " << (dynamic_cast<CarCore*>(s) ? "car" : "space")
                                               << " at " << s->Position().x << ", " << s->Position().z;
  }

  void ExpectHandOver(Tutorial& tutorial, ISelectable& target) {
    ASSERT_EQ(tutorial.CurrentTarget(), &target);
    ASSERT_NE(tutorial.Hand(), nullptr);
    runner.RunFrames(1);
    engine::Vec3 p = target.Position() + engine::Vec3(0, 0.3f, -0.1f);
    engine::Vec3 camera(0, 15, -4);
    engine::Vec3 expected = p + glm::normalize(camera - p) * 0.5f;
    EXPECT_LT(glm::distance(tutorial.Hand()->GetTransform().Position(), expected), 1e-4f);
  }
};

TEST_P(TeachingLevelTest, TheHandLeadsTargetByTargetAndThenEverythingUnlocks) {
  const LevelCase& c = Levels()[GetParam()];
  Stage& stage = Load(LevelFile(c.file));
  Tutorial* tutorial = stage.GetTutorial();
  ASSERT_NE(tutorial, nullptr);
  std::set<ISelectable*> open;
  for (const Move& move : c.solution) {
    CarCore& car = Car(Number(move.car));
    ParkingSpace& space = Space(Number(move.space));
    ASSERT_TRUE(runner.RunUntil([&] { return car.IsInParking() && !car.IsMoving(); }, 600));
    open.insert(&car);
    ExpectOnlyUnlocked(open, std::string("waiting for a tap on car ") + move.car);
    ExpectHandOver(*tutorial, car);

    car.Select();
    open.insert(&space);
    ExpectOnlyUnlocked(open, std::string("car ") + move.car + " selected");
    ExpectHandOver(*tutorial, space);

    Send(car, space);
    car.Unselect();
    ASSERT_TRUE(WaitUntilParked(car));
    ASSERT_TRUE(WaitUntilStill());
  }
  EXPECT_EQ(tutorial->CurrentTarget(), nullptr);
  EXPECT_EQ(tutorial->Hand(), nullptr) << "the hand goes once the last target is tapped";
  std::vector<ISelectable*> all = Tappables();
  ExpectOnlyUnlocked(std::set<ISelectable*>(all.begin(), all.end()), "after the last target");
  runner.RunFrames(1);
  EXPECT_TRUE(stage.IsCompleted());
}

INSTANTIATE_TEST_SUITE_P(Levels, TeachingLevelTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "level_0" + std::to_string(info.param + 1); });

}  // namespace
