// Stages on the real loader, physics and navigation: lining up and queueing on roads, driving
// to spaces, refusals, reversing, and completion.
#include "game/puzzle/tests/puzzle_fixture.h"

#include "engine/core/log.h"
#include "engine/nav/path_agent.h"
#include "engine/nav/seeker.h"
#include "engine/platform/json_asset.h"

#include <fstream>
#include "game/puzzle/road.h"

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

// Plays whole stages a frame at a time and checks where the cars end up, what layer they are on
// and which moves are refused. Load builds and initialises a stage but runs no frame. The front
// road car enters the parking area only on the first frame, so the tests that send a car step the
// runner before they do. A send either starts a drive, waits its turn or ends in a refusal, and
// the tests tell these apart by IsMoving, the object's layer and OnMissTake. The last two tests
// need no world: they check stage file errors and the level loop.
class StagePlayTest : public PuzzleFixture {};

TEST_F(StagePlayTest, CarsLineUpBumperToBumperAndQueueBehindTheFrontCar) {
  Load(TestStage("queue.json"));
  CarDollyCart& first = *Car(ParkingNo::A1).GetSceneObject().GetComponent<CarDollyCart>();
  CarDollyCart& second = *Car(ParkingNo::A2).GetSceneObject().GetComponent<CarDollyCart>();
  CarDollyCart& third = *Car(ParkingNo::A3).GetSceneObject().GetComponent<CarDollyCart>();
  // Positions are distances along the road. The steps between the cars are 2 and then 1.5, so a
  // fixed spacing would not pass.
  EXPECT_FLOAT_EQ(first.Position(), 10.0f);
  EXPECT_FLOAT_EQ(second.Position(), 8.0f);
  EXPECT_FLOAT_EQ(third.Position(), 6.5f);

  runner.RunFrames(1);
  EXPECT_TRUE(Car(ParkingNo::A1).IsInParking()) << "the front car enters the parking area on the first frame";
  EXPECT_FALSE(Car(ParkingNo::A2).IsInParking());
  // Five frames at 30 a second would carry a car rolling at 5 units a second about 0.8 units,
  // enough for a failed hold to show.
  runner.RunFrames(5);
  EXPECT_EQ(second.GetDollyCart()->speed, 0.0f) << "held behind the front car";
  EXPECT_FLOAT_EQ(second.Position(), 8.0f);

  Send(Car(ParkingNo::A1), Space(ParkingNo::A1));
  runner.RunFrames(15);
  EXPECT_EQ(second.GetDollyCart()->speed, 5.0f) << "rolls on once the way is clear";
  EXPECT_TRUE(runner.RunUntil([&] { return Car(ParkingNo::A2).IsInParking(); }, 120));
}

TEST_F(StagePlayTest, ADriveTakesPathLengthOverFiveSecondsAndSetsTheGoal) {
  Load(TestStage("queue.json"));
  runner.RunFrames(1);
  CarCore& car = Car(ParkingNo::A1);
  Send(car, Space(ParkingNo::A1));
  ASSERT_TRUE(car.IsMoving());
  EXPECT_EQ(car.GetSceneObject().Layer(), kMovingCarLayer);
  // The path is read straight after the send with no frame in between, so the search has to be
  // finished by the time Send returns.
  const engine::NavPath* path = car.GetSceneObject().GetComponent<engine::PathAgent>()->GetSeeker().LatestPath();
  ASSERT_TRUE(path && path->vectorPath.size() >= 2);
  float length = 0;
  for (size_t i = 1; i < path->vectorPath.size(); ++i)
    length += glm::distance(path->vectorPath[i - 1], path->vectorPath[i]);
  uint64_t began = world.FrameCount();
  ASSERT_TRUE(WaitUntilParked(car));
  double frames = static_cast<double>(world.FrameCount() - began);
  // At 30 frames a second a path of 10 units takes 10 / 5 * 30 = 60 frames. The tolerance of 2
  // leaves room for the frames in which the drive starts and ends.
  EXPECT_NEAR(frames, length / 5.0 * 30.0, 2.0) << "a path of " << length << " units at 5 units a second";
  EXPECT_TRUE(car.GoalAchieved());
  EXPECT_EQ(car.GetSceneObject().Layer(), kCarLayer);
  EXPECT_LT(glm::distance(car.Position(), Space(ParkingNo::A1).CenterPosition()), 0.05f);
}

TEST_F(StagePlayTest, ARoadCarWaitsBehindACarDrivingAwayOnTheMovingLayer) {
  Load(TestStage("queue.json"));
  runner.RunFrames(1);
  CarCore& front = Car(ParkingNo::A1);
  CarDollyCart& second = *Car(ParkingNo::A2).GetSceneObject().GetComponent<CarDollyCart>();
  const float held = second.Position();
  Send(front, Space(ParkingNo::A1));
  ASSERT_EQ(front.GetSceneObject().Layer(), kMovingCarLayer);
  // The car ahead has just changed from the car layer to the moving layer, so the probe has to
  // look at both, or the car behind would drive into it.
  EXPECT_TRUE(second.CollisionDetection()) << "the car setting off is just ahead";
  // The probe runs before the drive's first step: the car behind holds for that frame.
  runner.RunFrames(1);
  ASSERT_TRUE(front.IsMoving());
  EXPECT_EQ(second.GetDollyCart()->speed, 0.0f);
  EXPECT_FLOAT_EQ(second.Position(), held);
  ASSERT_TRUE(runner.RunUntil([&] { return !second.CollisionDetection(); }, 60));
  runner.RunFrames(2);
  EXPECT_GT(second.Position(), held) << "rolls on once the driving car has cleared its front";
}

TEST_F(StagePlayTest, ASendWhileARoadMovesUpSearchesOnlyOnceTheRoadCarHasStopped) {
  // The front road car goes; the one behind rolls up to the lane's mouth. A car sent up the lane
  // meanwhile must find it blocked, as it would a moment later: the lane is never open.
  Load(TestStage("road_gate.json"));
  runner.RunFrames(1);
  CarCore& next = Car(ParkingNo::B2);
  CarCore& parked = Car(ParkingNo::A1);
  // The front car is removed rather than driven off, so the road moves up while no other car is
  // driving.
  world.DestroyImmediate(Car(ParkingNo::A2).GetSceneObject());
  runner.RunFrames(1);
  // The test depends on this: with the road at rest, the send below would have nothing to wait
  // for.
  ASSERT_GT(next.GetSceneObject().GetComponent<CarDollyCart>()->GetDollyCart()->speed, 0.0f);
  int refusals = 0;
  auto sub = parked.OnMissTake().Subscribe([&](const engine::Unit&) { ++refusals; });
  Send(parked, Space(ParkingNo::A1));
  EXPECT_EQ(parked.GetSceneObject().Layer(), kCarLayer) << "no search while the road still moves";
  // The wait ends as soon as IsMoving is false, so a send that is still waiting must count as
  // moving. Otherwise this would return before the search and the count below would still be 0.
  ASSERT_TRUE(WaitUntilParked(parked));
  EXPECT_EQ(refusals, 1);
  EXPECT_TRUE(next.IsInParking());
  EXPECT_EQ(parked.CurrentParkingSpace(), &Space(ParkingNo::B2));
  EXPECT_GT(glm::distance(parked.Position(), Space(ParkingNo::A1).CenterPosition()), 1.0f);
}

TEST_F(StagePlayTest, TwoCarsSentToOneSpaceNeverBothParkThere) {
  Load(TestStage("road_gate.json"));
  runner.RunFrames(1);
  CarCore& first = Car(ParkingNo::A1);
  CarCore& second = Car(ParkingNo::A2);
  // The variables follow the car numbers, not the order of sending: the car called second goes
  // first and so wins the space.
  Send(second, Space(ParkingNo::A2));
  Send(first, Space(ParkingNo::A2));
  EXPECT_TRUE(first.IsMoving()) << "queued behind the first send";
  EXPECT_EQ(first.GetSceneObject().Layer(), kCarLayer) << "it still stands where it was, in everyone's way";
  ASSERT_TRUE(WaitUntilParked(second));
  ASSERT_TRUE(WaitUntilParked(first));
  EXPECT_EQ(second.CurrentParkingSpace(), &Space(ParkingNo::A2));
  EXPECT_EQ(first.CurrentParkingSpace(), &Space(ParkingNo::B2)) << "refused: the space was taken";
  EXPECT_GT(glm::distance(first.Position(), second.Position()), 1.0f);
}

TEST_F(StagePlayTest, ASpaceHoldingACarIsRefusedAndTheCarStaysPut) {
  Load(TestStage("queue.json"));
  runner.RunFrames(1);
  CarCore& first = Car(ParkingNo::A1);
  // Car A1 is parked in space A2 to fill it. The numbers differ, so it has parked without reaching
  // its goal.
  Send(first, Space(ParkingNo::A2));
  ASSERT_TRUE(WaitUntilParked(first));
  EXPECT_FALSE(first.GoalAchieved());
  CarCore& second = Car(ParkingNo::A2);
  ASSERT_TRUE(runner.RunUntil([&] { return second.IsInParking(); }, 120));
  engine::Vec3 before = second.Position();
  int refusals = 0;
  auto sub = second.OnMissTake().Subscribe([&](const engine::Unit&) { ++refusals; });
  // The taken space bears this car's own number, so a goal set on asking rather than on arriving
  // would show up in the last check.
  Send(second, Space(ParkingNo::A2));
  ASSERT_TRUE(WaitUntilParked(second, 30));
  EXPECT_EQ(refusals, 1);
  // Compared exactly, because a refused car must not move at all, not even there and back with a
  // rounding error.
  EXPECT_EQ(second.Position(), before);
  EXPECT_EQ(second.GetSceneObject().Layer(), kCarLayer);
  EXPECT_FALSE(second.GoalAchieved()) << "a refused move does not count as reaching the space";
}

TEST_F(StagePlayTest, APathStartingBehindTheCarIsDrivenInReverse) {
  Load(TestStage("queue.json"));
  runner.RunFrames(1);
  CarCore& car = Car(ParkingNo::A1);
  // The car faces +z at the road's end; space A3 lies behind it.
  Send(car, Space(ParkingNo::A3));
  // Looked at in mid-drive, about 8 / 30 * 5 = 1.3 units along at most, since on arrival the
  // vector to the space shrinks to nothing and its direction means little.
  runner.RunFrames(8);
  engine::Vec3 heading = car.GetTransform().Forward();
  engine::Vec3 travel = Space(ParkingNo::A3).CenterPosition() - car.Position();
  EXPECT_LT(glm::dot(heading, travel), 0) << "its back faces the way it goes";
  ASSERT_TRUE(WaitUntilParked(car));
}

TEST_F(StagePlayTest, AllParkedInTheirOwnSpacesCompletesOnTheFirstFrame) {
  Stage& stage = Load(TestStage("all_parked.json"));
  // B1 already stands on its goal here, yet completion waits for the first frame.
  EXPECT_FALSE(stage.IsCompleted()) << "the report during initialisation is not heard";
  EXPECT_TRUE(Car(ParkingNo::B1).GoalAchieved());
  runner.RunFrames(1);
  EXPECT_TRUE(stage.IsCompleted());
}

TEST_F(StagePlayTest, ARefusedMoveNeverRunsTheCompletionTest) {
  Stage& stage = Load(TestStage("all_parked.json"));
  runner.RunFrames(1);
  ASSERT_TRUE(stage.IsCompleted());
  // A fresh stage: swap B1 out of its space by sending it to B2 (taken) — refused, no change.
  Stage& again = Load(TestStage("all_parked.json"));
  CarCore& b1 = Car(ParkingNo::B1);
  runner.RunFrames(1);
  ASSERT_TRUE(again.IsCompleted());
  Send(b1, Space(ParkingNo::B2));
  ASSERT_TRUE(WaitUntilParked(b1, 30));
  EXPECT_TRUE(b1.GoalAchieved()) << "refused: it still stands in B1";
}

TEST(StageFileTest, BadFilesFailWithFileLocationAndReason) {
  struct Case {
    const char* json;
    // The place inside the JSON, with indices counted from 0: in the colour [1, 2, 0] the 2 is out
    // of range, which gives /parked/0/color/1.
    const char* location;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"spaces": [{"number": "Z9", "position": [0, 0]}], "parked": []})", "/spaces/0/number",
       "not a parking number"},
      {R"({"spaces": [{"number": "A1", "position": [9, 0]}]})", "/spaces/0/position", "outside"},
      {R"({"spaces": [{"number": "A1", "position": [0, 0]}], "roads": [{"waypoints": [[0,0,0]], "cars": [{"number": "A1"}]}]})",
       "/roads/0/waypoints", "at least two"},
      {R"({"spaces": [{"number": "A1", "position": [0, 0]}], "parked": [{"number": "A1", "space": "A2"}]})",
       "/parked/0/space", "no space"},
      {R"({"spaces": [{"number": "A1", "position": [0, 0]}], "parked": [{"number": "A1", "space": "A1", "length": "long"}]})",
       "/parked/0/length", "expected"},
      {R"({"spaces": [], "parked": []})", "", "at least one car"},
      // A misspelt field would drop what it holds without a word.
      {R"({"spaces": [{"number": "A1", "position": [0, 0]}], "parked": [{"number": "A1", "space": "A1"}],
           "obstacle": [{"position": [1, 1], "size": [1, 1]}]})",
       "the top level", "unknown field \"obstacle\""},
      {R"({"spaces": [{"number": "A1", "position": [0, 0], "headng": 90}], "parked": [{"number": "A1", "space": "A1"}]})",
       "/spaces/0", "unknown field \"headng\""},
      {R"({"spaces": [{"number": "A1", "position": [0, 0]}], "parked": [{"number": "A1", "space": "A1", "color": [1, 2, 0]}]})",
       "/parked/0/color/1", "between 0 and 1"},
      {R"({"spaces": [{"number": "A1", "position": [0, 0]}], "parked": [{"number": "A1", "space": "A1"}],
           "solution": [["A1"]]})",
       "/solution/0", "a move [car number, space number]"},
  };
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  auto file = std::filesystem::temp_directory_path() / ("velmora-stage-" + std::to_string(::getpid()) + ".json");
  for (const Case& c : cases) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it. Opening it again empties it for the next case.
    std::ofstream(file) << c.json;
    try {
      StageDescription::Load(file);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const engine::AssetError& error) {
      std::string message = error.what();
      // File, place and reason are looked for separately, so the wording around them can change
      // freely.
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.location), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
  std::filesystem::remove(file);
}

TEST(LevelMasterTest, LoopBackTable) {
  struct Case {
    int last, start, level, entry;  // entry is the level number whose data is returned
  };
  // Past the last level L, play repeats S to L, a loop of L - S + 1 levels. With L = 50 and S = 20
  // that is 31: level 51 gives 20, level 81 gives 20 + 30 = 50, and 82 starts over at 20. When S
  // equals L the loop is one level long, and levels below 1 give the first.
  for (Case c : {Case{50, 20, 50, 50}, Case{50, 20, 51, 20}, Case{50, 20, 81, 50}, Case{50, 20, 82, 20},
                 Case{50, 1, 51, 1}, Case{50, 50, 51, 50}, Case{50, 50, 99, 50}, Case{50, 20, 0, 1},
                 Case{50, 20, -3, 1}, Case{10, 3, 11, 3}, Case{10, 3, 18, 10}, Case{10, 3, 19, 3}}) {
    // The entries are left at their defaults because only their number matters here.
    Velmora::LevelMaster master(std::vector<Velmora::LevelData>(static_cast<size_t>(c.last)), c.start);
    // IndexFor counts from 0 and the table from 1, hence the added 1.
    EXPECT_EQ(master.IndexFor(c.level) + 1, c.entry) << "L=" << c.last << " S=" << c.start << " level " << c.level;
  }
}

}  // namespace
