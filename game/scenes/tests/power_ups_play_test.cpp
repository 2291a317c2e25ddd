// The power-ups played by taps on the real scene "Main" at levels 4 and 6, where B1's bay lies
// behind B2's: once B2 is home, B1 can no longer drive to its space, and only a power-up gets it
// there. Teleport unlocks at level 4, Fly at level 6.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/physics/physics.h"
#include "game/puzzle/game_layers.h"
#include "game/ui/buy_power_up_canvas.h"
#include "game/ui/power_up_choice_ui.h"
#include "game/ui/power_ups_tutorial_ui.h"
#include "game/ui/power_ups_ui.h"

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

// Sets up a lot that only a power-up can finish, and offers the taps and lookups used to play it
// out. Most helpers go through the player and the running scene, so they need a launch first,
// which BlockB1 makes.
class PowerUpsPlayTest : public MainSceneTest {
 public:
  // B2 parked at home and B1 waiting, its own space out of reach by road.
  void BlockB1(int teleports, int flies, int level = 4) {
    // Starting afresh lets one test call this several times, as the loop over both power-ups does.
    FreshStart();
    LaunchAtLevel(level);
    PressPlay();
    // Set after play has been pressed, because starting an unlock level hands out charges of its
    // own. Writing the counts earlier would let that gift change them.
    InventoryManager::Set(ItemId::Teleport, teleports);
    InventoryManager::Set(ItemId::Fly, flies);
    SaveData::Save();
    ASSERT_TRUE(player->Play({"B2", "B2"}));
    ASSERT_TRUE(runner->RunUntil([&] { return Car("B1").IsSelectable(); }, 120));
    // Play returns true although the drive is refused: it tells that the move was tapped, not that
    // the car got there. The missing parking space below is what shows the refusal.
    ASSERT_TRUE(player->Play({"B1", "B1"}));
    ASSERT_EQ(Car("B1").CurrentParkingSpace(), nullptr) << "the drive should have been refused";
  }
  CarCore& Car(const char* number) { return player->Car(number); }
  ParkingSpace& Space(const char* number) { return player->Space(number); }
  void TapPowerUp(PowerUpsType type) {
    runner->RunSeconds(PowerUpsUI::ClickDuration);  // past the button's cool-down
    // The member names do not match the power-ups: _searchUI holds the Teleport button and _undoUI
    // the Fly button.
    PowerUpsUI& ui = type == PowerUpsType::Teleport ? *InGame()._searchUI.Get() : *InGame()._undoUI.Get();
    player->Tap(*ui._button.Get());
  }
  Game& Controller() { return player->Controller(); }
  // A point of the space that no car covers, so a tap there reaches the space itself.
  engine::Vec3 UncoveredPartOf(ParkingSpace& space) {
    engine::Camera& camera = *engine::Camera::Main();
    // Tries up to 18 points, the ends of the bay first and then further in, each at the middle and
    // 0.4 to either side. The offsets are turned by the space's rotation, so they follow the bay
    // whichever way it faces.
    for (float dz : {1.4f, -1.4f, 1.2f, -1.2f, 1.0f, -1.0f})
      for (float dx : {0.0f, 0.4f, -0.4f}) {
        engine::Vec3 p = space.CenterPosition() + space.GetTransform().Rotation() * engine::Vec3(dx, 0, dz);
        engine::Vec3 screen = camera.WorldToScreenPoint(p);
        engine::RaycastHit hit;
        // Casts a ray through the point's place on screen, as a tap there would. The point is
        // taken only if the ray hits the space itself and not a car standing over it.
        if (engine::Physics::Raycast(camera.ScreenPointToRay({screen.x, screen.y}), hit) &&
            hit.sceneObject == &space.GetSceneObject())
          return p;
      }
    // Marks the test as failed but does not stop it, so a point still has to be returned.
    ADD_FAILURE() << "every part of the space is covered";
    return space.CenterPosition();
  }
  int SavedCount(ItemId item) {
    // With the cache cleared, Initialize has to read the save again, so the count returned is the
    // saved one. A change made only in memory would show up as the old number.
    engine::SaveStore::ClearCache();
    SaveData::Initialize();
    return InventoryManager::Get(item);
  }
  std::vector<std::string> DesignEvents() {
    std::vector<std::string> out;
    // Keeps the order in which the events were recorded, so back() on the result is the latest
    // one.
    for (auto& e : engine::sdk::AnalyticsService::Events())
      if (e["type"] == "design") out.push_back(e["eventId"].get<std::string>());
    return out;
  }
};

// Each power-up runs through the same steps: button, car, space, flight, landing. The step returns
// to None as soon as the space is accepted, while the charge is taken only when the car lands, so
// the two are checked at different moments.
TEST_F(PowerUpsPlayTest, TeleportAndFlyEachCarryTheBlockedCarHomeAndSpendOneOnLanding) {
  for (PowerUpsType type : {PowerUpsType::Teleport, PowerUpsType::Fly}) {
    const bool teleport = type == PowerUpsType::Teleport;
    SCOPED_TRACE(teleport ? "Teleport" : "Fly");
    // The level at which each power-up unlocks.
    const int level = teleport ? 4 : 6;
    BlockB1(2, 2, level);
    const ItemId item = teleport ? ItemId::Teleport : ItemId::Fly;
    auto& choice = *world().FindObjectOfType<PowerUpChoiceUI>(true);
    PowerUpsUI& button = teleport ? *InGame()._searchUI.Get() : *InGame()._undoUI.Get();
    TapPowerUp(type);
    EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::ChooseCar);
    runner->RunFrames(1);
    EXPECT_TRUE(choice.IsShown());
    EXPECT_EQ(choice._text->GetText(), PowerUpChoiceUI::ChooseCarText);
    EXPECT_TRUE(button._glow->ActiveSelf()) << "the button does not glow while its choice runs";
    player->TapWorld(Car("B1").Position());
    EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::ChooseSpace);
    EXPECT_EQ(choice._text->GetText(), PowerUpChoiceUI::ChooseSpaceText);
    EXPECT_TRUE(Car("B1").IsSelected());
    player->TapWorld(Space("B1").CenterPosition());
    EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::None);
    EXPECT_FALSE(choice.IsShown());
    EXPECT_FALSE(button._glow->ActiveSelf());
    EXPECT_EQ(InventoryManager::Get(item), 2) << "spent only on landing";
    bool airborne = false;
    ASSERT_TRUE(runner->RunUntil(
        [&] {
          // Sampled in every frame of the wait and kept once true, since the car is back on its
          // normal layer by the end. Teleport only has to reach the moving layer, whereas Fly must
          // also rise above 1.0.
          airborne |=
              Car("B1").GetSceneObject().Layer() == kMovingCarLayer && (teleport || Car("B1").Position().y > 1.0f);
          return !Car("B1").IsMoving();
        },
        90));
    EXPECT_TRUE(airborne) << (teleport ? "never on the moving layer" : "never lifted over the lot");
    EXPECT_EQ(Car("B1").GetSceneObject().Layer(), kCarLayer);
    EXPECT_LT(glm::distance(Car("B1").Position(), Space("B1").CenterPosition()), 0.01f);
    // The car's rotation relative to the space is the identity when the two line up, so its Euler
    // angles, in radians, must be close to zero.
    EXPECT_LT(glm::length(glm::eulerAngles(glm::inverse(Space("B1").GetTransform().Rotation()) *
                                           Car("B1").GetTransform().Rotation())),
              0.01f)
        << "not squared in its bay";
    EXPECT_TRUE(Car("B1").GoalAchieved());
    EXPECT_EQ(InventoryManager::Get(item), 1);
    EXPECT_EQ(SavedCount(item), 1) << "the spent charge was not saved";
    // With the levels used here this gives "power_up_use:Teleport:4" and "power_up_use:Fly:6".
    EXPECT_EQ(DesignEvents().back(),
              std::string("power_up_use:") + (teleport ? "Teleport" : "Fly") + ":" + std::to_string(level));
    EXPECT_EQ(Vibrations(Tandri::Haptics::HapticType::MediumImpact), 1) << "no haptic on landing";
    if (teleport) {
      // The last car drives home and the level completes as after any drive.
      ASSERT_TRUE(player->Play({"C1", "C1"}));
      // B2 and B1 are already home, so C1 is the only move left.
      EXPECT_TRUE(runner->RunUntil([&] { return Stage()->IsCompleted(); }, 30));
      continue;
    }
    // Used once, taught for good: a replay of the unlock level hands the charges out again (two
    // flies at level 6) but the bubble never returns.
    ASSERT_EQ(InGame()._header->_levelLabel->GetText(), "Level " + std::to_string(level));
    engine::Ref<Main::Stage> played(*Stage());
    player->Tap(*InGame()._retryButton.Get());
    ASSERT_TRUE(runner->RunUntil([&] { return !played && Stage() && CurtainDone() && CurtainState() == "Hide"; }, 240));
    runner->RunFrames(10);
    EXPECT_EQ(InGame()._header->_levelLabel->GetText(), "Level " + std::to_string(level));
    EXPECT_FALSE(InGame()._powerUpsTutorialUI->IsShown());
    // One charge was left after the flight, so two shows that the replay handed them out again.
    EXPECT_EQ(InventoryManager::Get(item), 2);
  }
}

TEST_F(PowerUpsPlayTest, ATakenSpaceAndACancelCostNothing) {
  BlockB1(1, 0);
  // Refused: B2 stands in its space.
  int refusals = 0;
  // Subscribed after BlockB1, whose own attempt to drive B1 home was also refused. The count of
  // one below is therefore the teleport's refusal alone.
  engine::Disposable refused = Car("B1").OnMissTake().Subscribe([&](const engine::Unit&) { ++refusals; });
  TapPowerUp(PowerUpsType::Teleport);
  player->TapWorld(Car("B1").Position());
  // A tap on the middle of the space would land on B2 standing there, so a point beside the car is
  // looked for.
  player->TapWorld(UncoveredPartOf(Space("B2")));
  // Gives the refusal time to play out, so a late second refusal or a late charge would be seen
  // too.
  runner->RunSeconds(1.0);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(Car("B1").CurrentParkingSpace(), nullptr);
  EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::ChooseSpace) << "the choice stays for another space";
  EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), 1);

  // Cancelled by empty ground, then by the button again.
  player->TapWorld({-3.3f, 0, -3.8f});
  EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::None);
  // Cancelling has to let go of the car as well as end the choice, or the next tap on a space
  // would send it driving.
  EXPECT_FALSE(Car("B1").IsSelected());
  TapPowerUp(PowerUpsType::Teleport);
  EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::ChooseCar);
  TapPowerUp(PowerUpsType::Teleport);
  // The second press ends the choice that the first one began. TapPowerUp waits out the cool-down
  // before each press, so neither is swallowed.
  EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::None);
  runner->RunSeconds(1.0);
  EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), 1);
  EXPECT_EQ(SavedCount(ItemId::Teleport), 1);

  // With none owned the button starts nothing.
  InventoryManager::Set(ItemId::Fly, 0);
  TapPowerUp(PowerUpsType::Fly);
  EXPECT_EQ(Controller().GetPowerUpStep(), Game::PowerUpStep::None);
}

}  // namespace

namespace {

// Follows one purchase that the coins cover and one that they do not. The offer stops time while
// it is open, and either way of ending it must leave the counts right.
TEST_F(PowerUpsPlayTest, ARunOutPowerUpShowsItsPriceAndSellsOneChargeForCoinsWhenTheyReach) {
  BlockB1(0, 0);
  // Written after BlockB1, which starts from a fresh save. At a price of 60, 100 coins pay for one
  // charge and leave 40.
  InventoryManager::Set(ItemId::Coin, 100);
  SaveData::Save();
  PowerUpsUI& teleport = *InGame()._searchUI.Get();
  // One frame lets the button take up the new counts and show its price.
  runner->RunFrames(1);
  ASSERT_TRUE(teleport._priceTag->ActiveSelf());
  EXPECT_EQ(teleport._priceText->GetText(), "60");
  auto& dialog = *Wirra::Game::BuyPowerUpCanvas::Instance();
  // Only looks at the state's name, which is true from the start of the opening animation. That is
  // why ten more frames run before the dialog's buttons are pressed.
  auto shown = [&] { return dialog._animator->GetCurrentStateInfo().IsName("Show"); };

  TapPowerUp(PowerUpsType::Teleport);
  ASSERT_TRUE(runner->RunUntil(shown, 10));
  EXPECT_EQ(dialog._message->GetText(), "Buy one Teleport for 60 coins?");
  EXPECT_EQ(world().TimeScale(), 0.0f) << "the lot goes on behind the offer";
  runner->RunFrames(10);
  // In this dialog _keepPlayingButton is the one that buys.
  player->Tap(*dialog._keepPlayingButton.Get());
  EXPECT_FALSE(shown());
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 40);
  EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), 1);
  EXPECT_EQ(SavedCount(ItemId::Teleport), 1) << "the purchase was not saved at once";
  // The same number as before, but now after SavedCount has reloaded the save: the coins paid were
  // written along with the charge gained.
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 40);
  runner->RunFrames(1);
  EXPECT_FALSE(teleport._priceTag->ActiveSelf());

  // Forty coins do not buy another.
  InventoryManager::Set(ItemId::Teleport, 0);
  // The offer opens even when it cannot be paid, with another message and a dead buy button.
  TapPowerUp(PowerUpsType::Teleport);
  ASSERT_TRUE(runner->RunUntil(shown, 10));
  EXPECT_EQ(dialog._message->GetText(), "Not enough coins: one Teleport costs 60, you have 40.");
  EXPECT_FALSE(dialog._keepPlayingButton->interactable);
  runner->RunFrames(10);
  player->Tap(*dialog._keepPlayingButton.Get());
  // The press on the dead button must neither buy nor close, so the close button is still there to
  // end the offer and start time again.
  EXPECT_TRUE(shown()) << "a dead buy button ended the offer";
  player->Tap(*dialog._closeButton.Get());
  EXPECT_FALSE(shown());
  EXPECT_EQ(world().TimeScale(), 1.0f);
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 40);
  EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), 0);
}

}  // namespace
