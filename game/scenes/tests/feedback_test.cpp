// How the lot answers taps, on the real scene "Main": a refused move shakes the car and blinks
// a red cross on the space it could not reach; a tap on a car that cannot be selected gives it a
// hop; a car parked in its own space settles with a sparkle. Each motion ends with the car's
// model back at rest where the car stands.
#include "game/scenes/tests/main_scene_fixture.h"

#include "game/puzzle/car_feedback.h"
#include "game/puzzle/refusal_mark.h"

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

class FeedbackTest : public MainSceneTest {
 protected:
  CarFeedback& Feedback(const char* car) { return *player->Car(car).GetSceneObject().GetComponent<CarFeedback>(); }
  engine::Transform& Model(const char* car) {
    return player->Car(car).GetSceneObject().FindChild("Model")->GetTransform();
  }
  void ExpectBackAtRest(const char* car) {
    runner->RunFrames(20);
    EXPECT_EQ(Feedback(car).Playing(), CarFeedback::Motion::None) << car;
    EXPECT_EQ(Model(car).LocalPosition(), engine::Vec3(0)) << car;
  }
  void WaitUntilSelectable(const char* car) {
    ASSERT_TRUE(runner->RunUntil([&] { return player->Car(car).IsSelectable(); }, 300)) << car;
  }
};

TEST_F(FeedbackTest, ARefusedMoveShakesTheCarAndMarksTheSpace) {
  // Level 4: with B2 parked in its bay, the bay behind it (B1) cannot be reached.
  LaunchAtLevel(4);
  PressPlay();
  ASSERT_TRUE(player->Play({"B2", "B2"}));
  WaitUntilSelectable("B1");
  RefusalMark& mark = *player->Space("B1").GetSceneObject().GetComponent<RefusalMark>();
  EXPECT_FALSE(mark.IsShowing());
  player->TapWorld(player->Car("B1").Position());
  player->TapWorld(player->Space("B1").CenterPosition());
  ASSERT_TRUE(runner->RunUntil([&] { return Feedback("B1").Playing() == CarFeedback::Motion::Shake; }, 60));
  EXPECT_TRUE(mark.IsShowing());
  runner->RunFrames(3);
  EXPECT_NE(Model("B1").LocalPosition().x, 0.0f) << "the model swings";
  ExpectBackAtRest("B1");
  runner->RunFrames(30);
  EXPECT_FALSE(mark.IsShowing()) << "the cross goes after a moment";
}

TEST_F(FeedbackTest, ATapOnACarStillOnItsRoadGivesAHopAndParkingHomeSettles) {
  LaunchAtLevel(4);
  PressPlay();
  runner->RunFrames(5);
  ASSERT_FALSE(player->Car("C1").IsSelectable());
  player->TapWorld(player->Car("C1").Position());
  EXPECT_EQ(Feedback("C1").Playing(), CarFeedback::Motion::Nudge);
  runner->RunFrames(4);
  EXPECT_GT(Model("C1").LocalPosition().y, 0.0f) << "hops up";
  ExpectBackAtRest("C1");
  EXPECT_EQ(player->Controller().SelectedCar(), nullptr) << "and is not selected";

  WaitUntilSelectable("B1");
  player->TapWorld(player->Car("B1").Position());
  EXPECT_EQ(Feedback("B1").Playing(), CarFeedback::Motion::None) << "a selectable car does not hop";
  EXPECT_FALSE(player->Car("B1").GetSceneObject().FindChild("Model")->FindChild("Home Marker")->ActiveSelf());
  player->TapWorld(player->Space("B1").CenterPosition());
  ASSERT_TRUE(runner->RunUntil([&] { return Feedback("B1").Playing() == CarFeedback::Motion::Settle; }, 300));
  auto* sparkle = player->Car("B1").GetSceneObject().FindChild("Sparkle")->GetComponent<engine::ParticleSystem>();
  EXPECT_TRUE(sparkle->IsPlaying());
  EXPECT_TRUE(player->Car("B1").GetSceneObject().FindChild("Model")->FindChild("Home Marker")->ActiveSelf())
      << "home shows by more than colour";
  ExpectBackAtRest("B1");
}

}  // namespace
