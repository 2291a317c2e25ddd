// The home screen shows the lot of the level its play button starts, with that level's cars;
// once play starts the backdrop is gone and the only lot left is the one being played.
#include "game/scenes/tests/main_scene_fixture.h"

#include "game/progression/home_backdrop.h"
#include "game/puzzle/stage.h"

#include <set>

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

class HomeBackdropTest : public MainSceneTest {};

TEST_F(HomeBackdropTest, TheLotOfTheLevelToPlayStandsBehindHomeUntilPlayStarts) {
  LaunchAtLevel(4);
  runner->RunFrames(2);
  HomeBackdrop* backdrop = Home().GetSceneObject().GetComponent<HomeBackdrop>();
  ASSERT_NE(backdrop, nullptr);
  ASSERT_NE(backdrop->Lot(), nullptr);
  std::set<std::string> shown;
  for (CarCore* car : backdrop->Lot()->GetComponentsInChildren<CarCore>()) shown.insert(ToString(car->GetParkingNo()));
  EXPECT_EQ(shown, (std::set<std::string>{"B1", "B2", "C1"})) << "level 4's cars";
  EXPECT_EQ(PlayButton()._levelLabel->GetText(), "Level 4");

  PressPlay();
  runner->RunFrames(1);
  EXPECT_EQ(backdrop->Lot(), nullptr);
  EXPECT_EQ(world().FindObjectsOfType<Velmora::Main::Stage>().size(), 1u) << "only the lot being played";
  EXPECT_EQ(world().FindObjectsOfType<Velmora::Main::Stage>()[0], Stage());
}

}  // namespace
