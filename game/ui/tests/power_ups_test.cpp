// The power-up buttons and their tutorial bubble over the authored screen pieces: locking by the
// saved level, the grant at the unlock level, the cool-down between taps, and the definitions'
// data file.
#include "game/ui/power_ups_ui.h"

#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/platform/json_asset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel_group.h"
#include "game/scenes/reward_ui_builder.h"
#include "game/scenes/ui_builder.h"
#include "game/ui/power_ups_data.h"
#include "game/ui/power_ups_tutorial_ui.h"
#include "game/ui/tests/save_sandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using Velmora::PowerUpData;
using Velmora::PowerUpsData;
using Velmora::SaveData;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;
using Velmora::Main::PowerUpsTutorialUI;
using Velmora::Main::PowerUpsType;
using Velmora::Main::PowerUpsUI;

namespace {

// The middle of the bottom edge: x offsets of -280 and 280 put the two buttons evenly to its left
// and right, 220 above it.
constexpr Vec2 kAnchor{0.5f, 0.0f};

// The in-game screen's power-up corner: two buttons in their own container and the bubble over
// them, built as the scene builder would.
class PowerUpsTest : public ::testing::Test {
 protected:
  // Fly unlocks at level 2 and Teleport at 5, so around level 5 only Teleport changes its lock. A
  // test may build again with another Teleport default once the old canvas is destroyed; the raw
  // pointers are then set anew.
  void Build(int teleportDefault = 3) {
    teleport = std::make_shared<PowerUpData>(PowerUpsType::Teleport, "Tap to teleport", 5, teleportDefault);
    fly = std::make_shared<PowerUpData>(PowerUpsType::Fly, "Tap to fly", 2, 2);
    ObjectTemplate screen{"Screen", [this](World& w) -> SceneObject& {
                            SceneObject& canvas = w.CreateObject("Canvas");
                            canvas.AddComponent<Canvas>();
                            SceneObject& screenRoot = Velmora::Scenes::Stretched(w, "In-game Screen", canvas).GetSceneObject();
                            SceneObject& buttons = Velmora::Scenes::Stretched(w, "Power-ups", screenRoot).GetSceneObject();
                            teleportUI = &Velmora::Scenes::BuildPowerUpButton(w, buttons, teleport, kAnchor, {-280, 220});
                            flyUI = &Velmora::Scenes::BuildPowerUpButton(w, buttons, fly, kAnchor, {280, 220});
                            // The bubble gets the same definition objects as the buttons, so a
                            // position that a button publishes in its definition can be read by
                            // the bubble.
                            tutorial = &Velmora::Scenes::BuildPowerUpsTutorial(w, screenRoot, {teleport, fly}, kAnchor);
                            return canvas;
                          }};
    world.Instantiate(screen);
    runner.RunFrames(1);
  }
  // What the in-game screen does when a level's play begins.
  void StartLevel(int level) {
    // The level is saved first because the buttons lock or unlock by it.
    SaveData::SetLevel(level);
    teleportUI->OnStartGame();
    // Read before the Fly button starts, so the index shows the order that Teleport's own start
    // left.
    teleportIndex = teleportUI->GetTransform().SiblingIndex();
    flyUI->OnStartGame();
    tutorial->ShowTutorial();
    // Ten frames let the bubble's fade finish, since the first test compares its alpha with
    // exactly 0 or 1.
    runner.RunFrames(10);
  }
  std::string Count(PowerUpsUI& ui) const { return ui._animCounter->_counterLabel->GetText(); }
  float BubbleAlpha() const { return tutorial->GetSceneObject().GetComponent<PanelGroup>()->alpha; }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
  // Declared after the runner, so it is made once the world exists and is destroyed while the
  // world is still there.
  Velmora::Testing::SaveSandbox save;
  std::shared_ptr<PowerUpData> teleport, fly;
  PowerUpsUI* teleportUI = nullptr;
  PowerUpsUI* flyUI = nullptr;
  PowerUpsTutorialUI* tutorial = nullptr;
  int teleportIndex = -1;  // among the buttons, right after its own OnStartGame
};

// The rows run in order on one screen and one save, so each starts from what the last one left:
// nothing owned at level 4, three granted at level 5, and the same three, not six, at level 6.
TEST_F(PowerUpsTest, TheButtonUnlocksAtItsLevelWhereTheBubbleGrantsAndPointsAtIt) {
  Screen::SetSize(1080, 1920);
  Build();
  EXPECT_EQ(teleport->ButtonPosition(), Vec2(-280, 220)) << "the button publishes its position when it wakes";
  EXPECT_EQ(teleportUI->_levelText->GetText(), "LVL 5");
  EXPECT_EQ(BubbleAlpha(), 0.0f) << "the bubble rests hidden";

  struct Row {
    int level;
    bool buttonShown;
    bool lastSibling;
    int count;
    bool bubbleShown;
  };
  const Row rows[] = {
      {4, false, false, 0, false},
      {5, true, true, 3, true},
      {6, true, false, 3, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    StartLevel(row.level);
    EXPECT_EQ(teleportUI->_button->GetSceneObject().ActiveSelf(), row.buttonShown);
    EXPECT_EQ(teleportUI->_lockSkin->ActiveSelf(), !row.buttonShown);
    // There are two buttons in the container, so index 1 is the last sibling and 0 the first.
    EXPECT_EQ(teleportIndex, row.lastSibling ? 1 : 0);
    EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), row.count);
    EXPECT_EQ(Count(*teleportUI), std::to_string(row.count));
    EXPECT_EQ(tutorial->IsShown(), row.bubbleShown);
    EXPECT_EQ(BubbleAlpha(), row.bubbleShown ? 1.0f : 0.0f);
    if (row.bubbleShown) {
      EXPECT_EQ(tutorial->_text->GetText(), "Tap to teleport");
      EXPECT_EQ(tutorial->_target->AnchoredPosition(), Vec2(-280, 220));
    }
  }
  EXPECT_EQ(InventoryManager::Get(ItemId::Fly), 0) << "the other power-up unlocked earlier and was not granted here";
}

// The unlock level is started three times. The bubble still shows after the second start; the
// count then drops from 3 to 0, which stands for use, and the third start brings back 3 without
// the bubble.
TEST_F(PowerUpsTest, ReplayingTheUnlockLevelGrantsTheDefaultAgainButTeachesOnlyUntilTheFirstUse) {
  Build();
  StartLevel(5);
  StartLevel(5);
  EXPECT_TRUE(tutorial->IsShown()) << "not used yet: still taught";
  InventoryManager::Set(ItemId::Teleport, 0);
  runner.RunFrames(2);
  StartLevel(5);
  EXPECT_EQ(InventoryManager::Get(ItemId::Teleport), 3);
  runner.RunFrames(10);
  EXPECT_FALSE(tutorial->IsShown()) << "used: the lesson never returns";
}

// The count goes from 3 to 5 in both cases. With a default of 3 it leaves the default and the
// bubble hides; with a default of 5 it arrives at the default and the bubble stays.
TEST_F(PowerUpsTest, ACountLeavingItsDefaultCountsUpAndHidesTheBubble) {
  struct Case {
    int defaultQty;
    bool bubbleStays;
  };
  for (Case c : {Case{3, false}, Case{5, true}}) {
    SCOPED_TRACE(c.defaultQty);
    Build(c.defaultQty);
    // Level 6 is past the unlock level, so there is no grant and no bubble of its own; the test
    // sets the count and shows the bubble itself.
    StartLevel(6);
    // The save outlives the canvas, so the second case begins with the 5 left by the first. The
    // count is put back to 3 and left to settle before the bubble shows, so this change cannot be
    // what hides it.
    InventoryManager::Set(ItemId::Teleport, 3);
    runner.RunFrames(12);
    tutorial->Show(teleport->ButtonPosition(), teleport->TutorialText());
    runner.RunFrames(10);
    ASSERT_TRUE(tutorial->IsShown());
    InventoryManager::Set(ItemId::Teleport, 5);
    runner.RunFrames(2);
    EXPECT_EQ(Count(*teleportUI), "4") << "counting up from 3";
    runner.RunFrames(10);
    EXPECT_EQ(Count(*teleportUI), "5");
    EXPECT_EQ(tutorial->IsShown(), c.bubbleStays);
    // The old canvas goes before the next Build makes another of the same name. Until then the
    // fixture's pointers to its buttons and bubble must not be used.
    world.Destroy(*world.Find("Canvas"));
    runner.RunFrames(1);
  }
}

TEST_F(PowerUpsTest, AcceptedTapsAreASecondOfGameTimeApart) {
  struct Case {
    const char* name;
    float timeScale;
    double secondsBetween;
    int clicks;
  };
  // The second tap counts once a full second of game time has passed, the exact second included.
  // At half speed 1.0 s gives only 0.5 s of game time, and while paused 3 s gives none, so both
  // second taps are refused.
  const Case cases[] = {
      {"0.4 s apart", 1, 0.4, 1},
      {"1.0 s apart", 1, 1.0, 2},
      {"half speed, 1.0 s apart", 0.5f, 1.0, 1},
      {"paused, 3 s apart", 0, 3.0, 1},
  };
  Build();
  StartLevel(6);
  InventoryManager::Set(ItemId::Teleport, 0);
  int clicks = 0;
  teleportUI->OnClick = [&] { ++clicks; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    world.SetTimeScale(c.timeScale);
    teleportUI->_button->Click();
    runner.RunSeconds(c.secondsBetween);
    teleportUI->_button->Click();
    EXPECT_EQ(clicks, c.clicks) << "a tap with nothing owned still counts";
    world.SetTimeScale(1);
    // A full second at normal speed ends the cool-down of the last accepted tap; otherwise the
    // next case's first tap could be refused and its count would be one short.
    runner.RunSeconds(1.0);
  }
}

TEST(PowerUpsDataTest, TheAuthoredDefinitionsLoadAndUnlockWithinTheAuthoredLevels) {
  auto data = PowerUpsData::Load();
  ASSERT_EQ(data->Length(), 2);
  for (PowerUpsType type : {PowerUpsType::Teleport, PowerUpsType::Fly}) {
    PowerUpData* d = data->GetData(type);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->PowerUpsType(), type);
    EXPECT_GE(d->UnlockLevel(), 2);
    EXPECT_LE(d->UnlockLevel(), 10);
    EXPECT_GT(d->DefaultQty(), 0);
    EXPECT_FALSE(d->TutorialText().empty());
  }
  EXPECT_EQ(data->GetData(PowerUpsType::Teleport)->GetItemID(), ItemId::Teleport);
  EXPECT_EQ(data->GetData(PowerUpsType::Fly)->GetItemID(), ItemId::Fly);
  // Access by index and by type must lead to the same object, not to equal copies. Index 2, equal
  // to the length, is the first one out of range.
  EXPECT_EQ((*data)[1].get(), data->GetData(PowerUpsType::Fly));
  EXPECT_THROW((*data)[2], std::out_of_range);
}

TEST(PowerUpsDataTest, AMistakeInTheFileIsReportedWithItsPlace) {
  // The process id keeps test runs going on at the same time from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("velmora-power-ups-" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Load reads it. Only the second entry's type is wrong, hence the zero-based place
  // /powerUps/1/type in the message.
  std::ofstream(file) << R"({"powerUps": [{"type": "Teleport", "tutorialText": "t", "unlockLevel": 3, "defaultQty": 1},
                                            {"type": "Jump", "tutorialText": "t", "unlockLevel": 3, "defaultQty": 1}]})";
  try {
    PowerUpsData::Load(file);
    FAIL() << "an unknown power-up loaded";
  } catch (const AssetError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("/powerUps/1/type"), std::string::npos) << message;
  }
  std::filesystem::remove(file);
}

}  // namespace
